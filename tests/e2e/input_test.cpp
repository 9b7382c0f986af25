// The client pressed through --input: the sample's start button reaches its script.
#include <fstream>

#include "Road.h"

namespace e2e {
namespace {

// Presses of the start button every 0.1 s from the launch on, so some fall while the sample runs.
std::filesystem::path WritePresses(const std::filesystem::path& dir) {
  auto path = dir / "input.json";
  std::ofstream out(path);
  out << "[";
  // 450 presses 0.1 s apart run from 0 to 44.9 s, which covers the 45 s of kLaunchSeconds, so the
  // test needn't know when the button appears.
  for (int i = 0; i < 450; ++i) {
    const double t = i * 0.1;
    // Each press is released 0.05 s later, before the next begins: down at 0.1, up at 0.15, down
    // at 0.2.
    out << (i ? "," : "") << "{\"t\":" << t << ",\"action\":\"down\",\"x\":880,\"y\":540},"
        << "{\"t\":" << t + 0.05 << ",\"action\":\"up\",\"x\":880,\"y\":540}";
  }
  out << "]";
  // The stream closes as the function returns, so the list is complete on disk before Launch
  // starts the client.
  return path;
}

TEST_F(Road, TheStartButtonPressedThroughInputReachesTheScript) {
  StartServer();
  auto client = Launch("input", {"--input", WritePresses(tmp_.path()).string()});
  ASSERT_EQ(client->Wait(kLaunchSeconds), 0) << client->Describe();
  const std::string out = client->Out();
  EXPECT_NE(out.find("sample: start button pressed"), std::string::npos) << client->Describe();
  // First and last position being equal means the line was printed once, however many presses were
  // sent.
  EXPECT_EQ(out.find("sample: start button pressed"), out.rfind("sample: start button pressed"));
  EXPECT_LT(out.find("sample: start button pressed"), out.find("sample: quitting with 0")) << client->Describe();
}

TEST_F(Road, ABadInputFileStopsTheClientWithItsReason) {
  struct Row {
    const char* text;
    const char* reason;
  };
  // One row for each kind of refusal: not a list, an unknown action, a negative time, and a
  // coordinate given as a string.
  const Row rows[] = {
      {"{}", "is not a JSON list"},
      {"[{\"t\": 1, \"action\": \"tap\", \"x\": 1, \"y\": 1}]", "down, move or up"},
      {"[{\"t\": -1, \"action\": \"up\", \"x\": 1, \"y\": 1}]", "\"t\""},
      {"[{\"t\": 1, \"action\": \"up\", \"x\": \"1\", \"y\": 1}]", "\"x\" and \"y\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto path = tmp_.path() / "bad.json";
    // The temporary stream is closed at the end of this statement, before the client reads the
    // file.
    std::ofstream(path) << row.text;
    auto client = Launch("bad", {"--input", path.string()});
    ASSERT_EQ(client->Wait(kLaunchSeconds), 2) << client->Describe();
    EXPECT_NE(client->Err().find(row.reason), std::string::npos) << client->Describe();
  }
  // none.json is never created, so this takes the unreadable-file path rather than a parsing one.
  auto missing = Launch("missing", {"--input", (tmp_.path() / "none.json").string()});
  ASSERT_EQ(missing->Wait(kLaunchSeconds), 2) << missing->Describe();
  EXPECT_NE(missing->Err().find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace e2e
