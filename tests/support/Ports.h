// Loopback ports for tests.
#pragma once

namespace testing_support {

// A port nothing listens on: bound, never listening, released, so connecting is refused.
int ClosedPort();

}  // namespace testing_support
