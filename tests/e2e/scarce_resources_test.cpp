// The real client short of what the system gives it. With few file handles (a low open-files
// limit, as `ulimit -n` sets it) and an update of more than a thousand files, it completes the
// update or ends with a clear error; on a disk that fills, it keeps what is done and waits. It
// never hangs, never leaves a file half written nor lists one as done that is not, and a launch
// with the usual limits completes whatever is left.
#include <sys/resource.h>

#include "Road.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The open-files limit of children started while it is held (they inherit it at their start).
class OpenFilesLimit {
 public:
  explicit OpenFilesLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit low = saved_;
    low.rlim_cur = std::min(limit, saved_.rlim_max);
    set_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~OpenFilesLimit() {
    if (set_) setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool set() const { return set_; }

 private:
  rlimit saved_{};
  bool set_ = false;
};

class ManyFiles : public Road {
 protected:
  // v2 of the sample with `count` more scripts, packed into this test's folder.
  fs::path PackV2With(int count) {
    const fs::path content = tmp_.path() / "content-many";
    fs::copy(SAMPLE_DIR "/base", content, fs::copy_options::recursive);
    fs::copy(SAMPLE_DIR "/v2", content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%04d.lua", i);
      WriteFile(content / "lua" / "many" / name, "return { n = " + std::to_string(i) + ", pad = '" +
                                                     std::string(static_cast<size_t>(100 + i % 700), 'x') + "' }\n");
    }
    const fs::path out = tmp_.path() / "release-many";
    Child pack(PACK_EXE, {content.string(), out.string()}, tmp_.path() / "pack.out", tmp_.path() / "pack.err");
    EXPECT_EQ(pack.Wait(120), 0) << pack.Describe();
    return out;
  }
};

TEST_F(ManyFiles, FewFileHandlesNeverCorruptAndTheUpdateCompletes) {
  const fs::path release = PackV2With(1000);
  const fs::path served = release / "server" / "android" / "v1.0.0" / "r2";
  ASSERT_GE(ParseList(ReadFile(served / "files.txt")).size(), 1000u);
  StartServer(0, release / "server");
  struct Case {
    rlim_t limit;
    bool bites;     // opens are refused along the way (many times over)
    bool completes;  // the update must complete in this launch (else a clear error may end it)
    int seconds;     // how long it may take
  };
  // 64 handles are enough for ten transfers at once; with 16 sockets and temporary files are
  // refused hundreds of times and the refused files are tried again, each after its retry delay
  // (up to 30 s): here that run spends most of its time waiting, and on a loaded machine it took
  // more than two minutes.
  const Case cases[] = {{64, false, true, 120}, {16, true, false, 400}};
  int launch = 0;
  for (const auto& [limit, bites, completes, seconds] : cases) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    std::error_code ec;
    fs::remove_all(Data(), ec);
    std::unique_ptr<Child> limited;
    {
      OpenFilesLimit few(limit);
      ASSERT_TRUE(few.set());
      limited = Launch("limited" + std::to_string(++launch));
    }
    // It ends on its own: the update done and the game run, or a clear error.
    auto status = limited->Wait(seconds);
    ASSERT_TRUE(status.has_value()) << "the client hung with " << limit << " file handles\n" << limited->Describe();
    if (bites) {
      EXPECT_TRUE(Has(limited->Err(), "Too many open files")) << "the limit never bit";
    }
    if (completes) EXPECT_EQ(*status, 0) << limited->Describe();
    if (*status == 0) {
      EXPECT_TRUE(Has(limited->Out(), "sample: Main, content v2")) << limited->Describe();
      ExpectUpdatedTo(served);
    } else {
      EXPECT_TRUE(Has(limited->Err(), "Too many open files")) << limited->Describe();
      if (fs::exists(Writable() / "files.txt")) ExpectNothingHalfWritten(served);
    }
    ExpectNoTemporaryFiles();

    // The usual limit: whatever is left is done.
    auto next = Launch("after" + std::to_string(launch));
    ASSERT_EQ(next->Wait(kLaunchSeconds * 2), 0) << next->Describe();
    EXPECT_TRUE(Has(next->Out(), "sample: Main, content v2")) << next->Describe();
    ExpectUpdatedTo(served);
    ExpectNoTemporaryFiles();
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The real client on a disk that fills (CLIENT_DISK_FULL_AFTER: the download and update writers
// refuse bytes past that many with ENOSPC): while full it keeps every finished file whole and the
// old stamp; the user gives up and kills it, and a launch with space completes the update.
TEST_F(Road, ADiskThatFillsKeepsWholeFilesAndTheNextLaunchCompletes) {
  StartServer();
  const fs::path packaged = Release("v1") / "server/android/v1.0.0/r1";
  long long copy = static_cast<long long>(ReadFile(packaged / "files.txt").size()) + 4;  // the list and the stamp
  for (const auto& [name, e] : ParseList(ReadFile(packaged / "files.txt"))) copy += e.size;
  long long changed = 0;
  const auto v1 = ParseList(ReadFile(packaged / "files.txt"));
  for (const auto& [name, e] : ParseList(ReadFile(ServerFile("files.txt")))) {
    auto old = v1.find(name);
    if (old == v1.end() || old->second.md5 != e.md5) changed += e.size;
  }
  ASSERT_GT(changed, 2);
  struct Case {
    const char* what;
    long long bytes;
    bool copying;
  };
  const Case cases[] = {
      {"full during the package copy", copy / 2, true},
      {"full right after the copy", copy, false},
      {"full part way through the download", copy + changed / 2, false},
  };
  int launch = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(Data(), ec);
    auto full = Launch("full" + std::to_string(++launch), {}, {"CLIENT_DISK_FULL_AFTER=" + std::to_string(c.bytes)});
    ASSERT_TRUE(full->WaitForErr("No space left on device", kLaunchSeconds)) << full->Describe();
    // It keeps trying (or, for the copy, stops) without running the game on a half-updated copy.
    EXPECT_FALSE(full->WaitForOut("sample: Main", 3)) << full->Describe();
    full->Kill9();
    if (c.copying) {
      EXPECT_FALSE(fs::exists(Writable() / "versiontime.txt")) << "a copy cut short must be copied again";
    } else {
      EXPECT_EQ(ReadFile(Writable() / "versiontime.txt"), "1001");
      ExpectNothingHalfWritten();
    }

    auto next = Launch("space" + std::to_string(launch));
    ASSERT_EQ(next->Wait(kLaunchSeconds), 0) << next->Describe();
    EXPECT_TRUE(Has(next->Out(), "sample: Main, content v2")) << next->Describe();
    ExpectUpdatedToV2();
    ExpectNoTemporaryFiles();
  }
}

}  // namespace
}  // namespace e2e
