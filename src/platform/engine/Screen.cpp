/*
 * Holds one process-wide sleep timeout in an atomic, which starts as SystemSetting (-2).
 */
#include "platform/engine/Screen.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_sleepTimeout{SleepTimeout::SystemSetting};
}

int Screen::sleepTimeout() { return g_sleepTimeout.load(); }
void Screen::set_sleepTimeout(int value) { g_sleepTimeout.store(value); }

}  // namespace engine
