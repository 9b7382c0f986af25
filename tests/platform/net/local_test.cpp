// Local addresses: "file://" paths and "jar:file://<archive>!/<entry>" entries of a zip package.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include "NetTestSupport.h"
#include "support/TempDir.h"

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;
using net_test::Frames;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Writes a zip archive (deflated entries) with the given entries.
void MakeZip(const std::string& path, const std::map<std::string, std::string>& entries) {
  // Removing the old file first makes the archive a new file at the path, which the test of a
  // replaced archive relies on.
  std::filesystem::remove(path);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr) << err;
  for (const auto& [name, bytes] : entries) {
    // The last argument of 0 leaves the buffer with the caller, and libzip reads it only in
    // zip_close. The strings in entries must therefore live until then, which the reference
    // parameter ensures.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0) << zip_strerror(z);
  }
  // The archive is written to disk here, so a failure to store an entry can show up as late as
  // this.
  ASSERT_EQ(zip_close(z), 0);
}

// Gives each test a small package in a temporary folder and a client without any server. The
// folder is declared first and so is removed last, after the client is gone.
class LocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The extra 17 bytes make the size 3145745, no multiple of a usual block size, so the last
    // read is a partial one.
    big_ = net_test::MakeBody(3 * 1024 * 1024 + 17);
    apk_ = (tmp_ / "client.apk").string();
    MakeZip(apk_, {{"assets/versiontime.txt", "1700000000"},
                   {"assets/lua/big.bytes", big_},
                   {"assets/empty.txt", ""}});
  }
  // Sends the request and drives frames until it is done. It returns a value, so it uses EXPECT
  // instead of ASSERT, and the caller checks the result itself.
  std::shared_ptr<WebRequest> Fetch(const std::string& url, const std::string& toFile = "") {
    auto req = WebRequest::Get(url);
    if (!toFile.empty()) req->SetDownloadToFile(toFile);
    req->Send();
    EXPECT_TRUE(frames_.UntilDone(req)) << url;
    return req;
  }
  std::string Jar(const std::string& entry) const { return "jar:file://" + apk_ + "!/" + entry; }

  testing_support::TempDir tmp_;
  WebClient client_;
  Frames frames_{client_};
  std::string apk_, big_;
};

TEST_F(LocalTest, FileToMemoryAndToFile) {
  std::string path = WriteFile(tmp_ / "persist/version time.txt", "42");
  // The file name holds a space and the address holds %20, so the path must be decoded before the
  // file is opened.
  auto req = Fetch("file://" + (tmp_ / "persist/version%20time.txt").string());
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  // A local read that succeeds reports 200, so callers can treat it like a web reply.
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), "42");
  EXPECT_EQ(req->downloadProgress(), 1.0);

  WriteFile(tmp_ / "big.bin", big_);
  // The copy folder does not exist yet; the request creates it.
  std::string out = (tmp_ / "copy/big.bin").string();
  auto copy = Fetch("file://" + (tmp_ / "big.bin").string(), out);
  EXPECT_EQ(copy->result(), WebRequestResult::Success);
  EXPECT_TRUE(copy->data().empty());
  EXPECT_EQ(copy->downloadedBytes(), big_.size());
  EXPECT_TRUE(ReadFile(out) == big_);
}

TEST_F(LocalTest, FileAddressForms) {
  WriteFile(tmp_ / "a.txt", "A");
  // The host name localhost is accepted and dropped from the path.
  EXPECT_EQ(Fetch("file://localhost" + (tmp_ / "a.txt").string())->text(), "A");
  // The scheme is matched without regard to case.
  EXPECT_EQ(Fetch("FILE://" + (tmp_ / "a.txt").string())->text(), "A");
  // A relative path glued to the scheme is read from the working directory, as the default
  // package address "jar:file://./client.apk!/assets" means.
  auto cwd = std::filesystem::current_path();
  // Taken relative to the working directory, so the test works wherever the temporary folder lies.
  std::string relFile = std::filesystem::relative(tmp_ / "a.txt", cwd).string();
  std::string relApk = "./" + std::filesystem::relative(apk_, cwd).string();
  EXPECT_EQ(Fetch("file://" + relFile)->text(), "A") << relFile;
  EXPECT_EQ(Fetch("jar:file://" + relApk + "!/assets/versiontime.txt")->text(), "1700000000") << relApk;
}

TEST_F(LocalTest, JarEntryToMemoryAndToFile) {
  auto stamp = Fetch(Jar("assets/versiontime.txt"));
  EXPECT_EQ(stamp->result(), WebRequestResult::Success);
  EXPECT_EQ(stamp->responseCode(), 200);
  EXPECT_EQ(stamp->text(), "1700000000");

  std::string out = (tmp_ / "persist/lua/big.bytes").string();
  auto big = Fetch(Jar("assets/lua/big.bytes"), out);
  EXPECT_EQ(big->result(), WebRequestResult::Success) << big->error();
  EXPECT_TRUE(big->data().empty());
  EXPECT_TRUE(ReadFile(out) == big_);

  // An entry of no bytes must still leave a file behind, or a caller could not tell it from one
  // that was not fetched.
  std::string emptyOut = (tmp_ / "persist/empty.txt").string();
  auto empty = Fetch(Jar("assets/empty.txt"), emptyOut);
  EXPECT_EQ(empty->result(), WebRequestResult::Success);
  EXPECT_TRUE(std::filesystem::exists(emptyOut));
}

// Missing files, entries and archives answer like a server without the file.
TEST_F(LocalTest, MissingAnswers404) {
  // The missing thing may be the file, the entry or the whole archive; a folder, on disk or in the
  // archive, counts as missing too.
  const std::string urls[] = {
      "file://" + (tmp_ / "nope.txt").string(),
      "file://" + tmp_.str(),  // a folder is no file
      Jar("assets/nope.txt"),
      Jar("assets/"),
      "jar:file://" + (tmp_ / "missing.apk").string() + "!/assets/versiontime.txt",
  };
  for (const auto& url : urls) {
    auto req = Fetch(url);
    EXPECT_EQ(req->result(), WebRequestResult::ProtocolError) << url;
    EXPECT_TRUE(req->isHttpError()) << url;
    EXPECT_EQ(req->responseCode(), 404) << url;
    EXPECT_EQ(req->error(), "HTTP/1.1 404 Not Found") << url;
  }
}

TEST_F(LocalTest, BadLocalAddresses) {
  WriteFile(tmp_ / "notzip.apk", "plain text");
  struct Case {
    std::string url, error;
  };
  // In order: an archive without the "!/" that separates the entry, an address without a path, a
  // path whose %00 decodes to a zero byte, and an existing file that is no archive. The last one
  // differs from a missing archive, which answers 404.
  const Case cases[] = {
      {"jar:file://" + apk_, "Malformed URL"},
      {"file://", "Malformed URL"},
      {"file://" + (tmp_ / "a%00b").string(), "Malformed URL"},
      {"jar:file://" + (tmp_ / "notzip.apk").string() + "!/a", "Cannot open archive: Not a zip archive"},
  };
  for (const auto& c : cases) {
    auto req = Fetch(c.url);
    EXPECT_EQ(req->result(), WebRequestResult::ConnectionError) << c.url;
    EXPECT_EQ(req->error(), c.error) << c.url;
  }
}

// An entry whose stored data runs past the size its headers declare is a failed read, not a longer
// body (the reader would otherwise hand on bytes of the archive's directory).
TEST_F(LocalTest, EntryLongerThanDeclaredFails) {
  // The body is 10 bytes, so the raised sizes are 11 and 50: one byte too many, and a longer run
  // past the entry's data.
  for (int extra : {1, 40}) {
    std::string path = (tmp_ / "damaged.apk").string();
    std::filesystem::remove(path);
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    const std::string body = "1700000000";
    zip_int64_t idx = zip_file_add(z, "assets/versiontime.txt", zip_source_buffer(z, body.data(), body.size(), 0), 0);
    ASSERT_GE(idx, 0);
    // Stored without compression, the entry has no end marker of its own, so the compressed size
    // decides where reading stops.
    ASSERT_EQ(zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    // Raise the compressed size in the local header (offset 18) and the central one (offset 20).
    std::string bytes = ReadFile(path);
    // Zip sizes are 32-bit little-endian numbers: 11 is written as the bytes 0b 00 00 00.
    auto patch = [&](size_t at) {
      uint32_t v = static_cast<uint32_t>(body.size() + extra);
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    // The archive has one entry and its local header starts the file, so the header offset is also
    // the file offset.
    patch(18);
    // These four bytes open a central directory record. Both records are patched alike so that
    // they agree with each other.
    size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    patch(central + 20);
    WriteFile(path, bytes);
    auto req = Fetch("jar:file://" + path + "!/assets/versiontime.txt");
    EXPECT_EQ(req->result(), WebRequestResult::ConnectionError) << extra << " " << req->text();
    EXPECT_EQ(req->error(), "Failed to receive data") << extra;
  }
}

TEST_F(LocalTest, ReadsWorkOffline) {
  // Being offline blocks network requests but not reads from the disk.
  client_.SetOffline(true);
  EXPECT_EQ(Fetch(Jar("assets/versiontime.txt"))->text(), "1700000000");
}

// The package is read entry by entry from one open archive; a replaced archive is opened anew.
TEST_F(LocalTest, ReplacedArchiveIsReadAfresh) {
  // This first read gets the archive opened, so the next one would show stale data if that open
  // archive were simply reused.
  EXPECT_EQ(Fetch(Jar("assets/versiontime.txt"))->text(), "1700000000");
  MakeZip(apk_, {{"assets/versiontime.txt", "1800000000!"}});
  EXPECT_EQ(Fetch(Jar("assets/versiontime.txt"))->text(), "1800000000!");
  // The new archive lacks this entry, so the old directory must be gone as well as the old bytes.
  EXPECT_EQ(Fetch(Jar("assets/lua/big.bytes"))->responseCode(), 404);
}

TEST_F(LocalTest, ManyEntriesAtOnce) {
  std::map<std::string, std::string> entries;
  // Sizes go from 1 to 29001 in steps of 1000, so a body written to the wrong file is noticed.
  for (int i = 0; i < 30; ++i) entries["assets/f" + std::to_string(i)] = net_test::MakeBody(1000 * i + 1);
  MakeZip(apk_, entries);
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (const auto& [name, bytes] : entries) {
    // The requests are sent before a frame runs, so they are in flight together on one archive.
    auto r = WebRequest::Get(Jar(name));
    r->SetDownloadToFile((tmp_ / "out" / name).string());
    r->Send();
    reqs.push_back(r);
  }
  // The outputs are compared only after the last request is done, since a file may still be
  // growing before that.
  ASSERT_TRUE(frames_.Until([&] {
    for (auto& r : reqs)
      if (!r->isDone()) return false;
    return true;
  }));
  for (const auto& [name, bytes] : entries) {
    EXPECT_TRUE(ReadFile(tmp_ / "out" / name) == bytes) << name;
  }
}

}  // namespace
