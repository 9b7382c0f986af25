/*
 * Formats the current time in the local time zone, using the reentrant localtime_r.
 */
#include "framework/LocalTime.h"

#include <ctime>

namespace AppFramework {

std::string NowText() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace AppFramework
