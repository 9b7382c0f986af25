// The download run turns every slot over in one frame: a transfer that ended before a frame is
// seen in that frame's pass and its slot refilled in the same pass, in package mode (local reads
// from the package) and in net mode (the resource servers) alike.
#include <map>
#include <mutex>
#include <vector>

#include "UpdateFixture.h"
#include "update/pipeline/FileList.h"

namespace update_test {
namespace {

// The frame of every transfer the run starts ("url:" lines), by kind of address.
class StartFrames {
 public:
  explicit StartFrames(engine::Engine& e) : engine_(e) {
    id_ = engine::Log::AddHook([this](engine::LogLevel, const std::string& text) {
      if (text.rfind("url:", 0) != 0) return;  // logged on the main thread
      std::lock_guard<std::mutex> lock(m_);
      ++starts_[text.rfind("url:jar:", 0) == 0 ? "package" : "net"][engine_.frameCount()];
    });
  }
  ~StartFrames() { engine::Log::RemoveHook(id_); }
  // Frame -> transfers started in it.
  std::map<long long, int> Of(const std::string& kind) {
    std::lock_guard<std::mutex> lock(m_);
    return starts_[kind];
  }

 private:
  engine::Engine& engine_;
  std::mutex m_;
  std::map<std::string, std::map<long long, int>> starts_;
  int id_ = 0;
};

ContentFiles WithExtras(ContentFiles c, int count, const std::string& tag) {
  for (int i = 0; i < count; ++i) c["bundles/extra/e" + std::to_string(i) + "/data.bytes"] = tag + std::to_string(i);
  return c;
}

TEST_F(UpdateNetTest, EverySlotTurnsOverInOneFrame) {
  constexpr int kExtras = 25;
  auto v1 = Pack("v1", 1001, WithExtras(BaseContent(), kExtras, "first "));
  auto v2 = Pack("v2", 1002, WithExtras(ChangedContent(), kExtras, "second "));
  FreshRow(v1, v2);
  StartFrames starts(E());
  auto& host = Launch();
  ASSERT_TRUE(RunUntilEnd());
  ASSERT_TRUE(host.stopReason.empty()) << host.stopReason;
  ExpectWritableMatches(ServerList());

  const int requestSize = host.state.RequestSize;
  namespace pl = AppFramework::pipeline;
  auto first = pl::ReadFileList(PackageList(v1), pl::ListKind::Server).entries;
  auto second = pl::ReadFileList(ServerList(), pl::ListKind::Server).entries;
  std::map<std::string, std::string> before;
  for (auto& e : first) before[e.name] = e.md5;
  int changed = 0;
  for (auto& e : second) changed += before[e.name] != e.md5;
  ASSERT_GT(changed, 2 * requestSize);
  struct Run {
    const char* kind;
    int files;
  };
  const Run runs[] = {{"package", static_cast<int>(first.size())}, {"net", changed}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.kind);
    auto frames = starts.Of(run.kind);
    ASSERT_FALSE(frames.empty());
    // RequestSize at once, the next RequestSize one frame later, ... : never a frame without a start.
    std::vector<int> expected, seen;
    for (int left = run.files; left > 0; left -= requestSize) expected.push_back(std::min(left, requestSize));
    long long previous = frames.begin()->first - 1;
    for (auto [frame, count] : frames) {
      EXPECT_EQ(frame, previous + 1) << "a frame passed without refilling the slots";
      previous = frame;
      seen.push_back(count);
    }
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace update_test
