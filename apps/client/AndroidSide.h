// The client's simulated Android side: its answers (the --android-answers file or the defaults) and
// its journal file (--android-journal).
#pragma once
#include <string>

#include "ClientOptions.h"

namespace client {

// False with *error when the answers file cannot be read or is malformed, or the journal file cannot
// be written.
bool SetUpAndroidSide(const ClientOptions& options, std::string* error);
// Closes the journal file.
void EndAndroidSide();

}  // namespace client
