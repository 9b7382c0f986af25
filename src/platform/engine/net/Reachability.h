// Network reachability as the device reports it (NotReachable, carrier data, local-area network).
// The enum lives with the device profile, which holds the current value; the web client only asks
// whether it is NotReachable (WebClient::SetReachability).
#pragma once
#include "platform/engine/Device.h"
