#pragma once
#include "low/Fine.h"
#include "high/B.h"
