// The system URL opener opens web addresses only.
#include <gtest/gtest.h>

#include "platform/engine/Browser.h"

namespace {

// Passes each address to both IsWebAddress and OpenURL and expects them to agree: the journal
// gains one entry just when the check accepts. The journal is shared by all callers, so it is
// emptied before each case.
TEST(Browser, OpensOnlyHttpAndHttpsAddresses) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The scheme matches in either letter case, something must follow the slashes, and a leading
  // space is refused.
  const Case cases[] = {
      {"https://help.example/page?id=1", true}, {"http://help.example", true}, {"HTTPS://help.example", true},
      {"", false}, {"http://", false}, {"https:", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"intent://scan#Intent;end", false}, {"help.example/page", false},
      {" https://help.example", false}, {"ftp://help.example", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    engine::Browser::ClearJournal();
    EXPECT_EQ(engine::Browser::IsWebAddress(c.url), c.opened);
    engine::Browser::OpenURL(c.url);
    EXPECT_EQ(engine::Browser::Opened().size(), c.opened ? 1u : 0u);
  }
  engine::Browser::ClearJournal();
}

}  // namespace
