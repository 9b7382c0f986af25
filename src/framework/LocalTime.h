// The current local date and time as the framework's log lines show it ("2024-05-01 13:45:10").
#pragma once
#include <string>

namespace AppFramework {

std::string NowText();

}  // namespace AppFramework
