// Zip archives of single files, safe extraction, zlib byte streams and bzip2 texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "services/SharpZipAdapter.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using AppFramework::ArchiveError;
using AppFramework::SharpZipAdapter;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Checks SharpZipAdapter from both sides: archives it makes are read back with libzip, and
// archives built here entry by entry are handed to it for extraction. WriteZip turns Entry values
// into an archive, including names and links a normal tool would not write, and Tree and
// EntryNames turn folders and archives into lists that can be compared. Several extraction tests
// count calls of the completion callback, which runs once whether extraction succeeds or throws.
// The later tests pass zlib and bzip2 streams through both directions, then damage them and expect
// ArchiveError. Tests that touch the disk work below their own TempDir, so they share no files.
struct Entry {
  std::string name;
  std::string bytes;   // content, or the link target
  bool symlink = false;
};

// Writes an archive with exactly these entries, names as given (hostile ones included).
void WriteZip(const fs::path& path, const std::vector<Entry>& entries) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (const auto& e : entries) {
    zip_int64_t idx;
    // A name ending in a slash is a folder: "d/" is passed on as "d", and libzip puts the slash
    // back in the stored name.
    if (!e.name.empty() && e.name.back() == '/') {
      idx = zip_dir_add(za, e.name.substr(0, e.name.size() - 1).c_str(), 0);
    } else {
      // The last argument 0 leaves the buffer with the caller and libzip does not copy it, so the
      // entries must stay alive until zip_close has read them.
      zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
      ASSERT_NE(src, nullptr);
      idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    }
    ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(za);
    if (e.symlink) {
      // A Unix file mode sits in the upper 16 bits of the external attributes; with the link type
      // set there, the entry's bytes are taken as the link target.
      ASSERT_EQ(zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

std::vector<std::string> EntryNames(const fs::path& path) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
  std::vector<std::string> names;
  if (!za) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.push_back(zip_get_name(za, i, 0));
  zip_discard(za);
  return names;
}

// The fixed seed gives the same bytes on every run. Such bytes hardly compress, so archives made
// from them stay about as large as the input and can be cut or altered well inside their data.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Everything below a folder, as relative paths ("d/", "d/x.txt").
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    auto rel = fs::relative(e.path(), root).string();
    // is_directory looks through links, so the second test keeps a linked folder from being listed
    // with a slash.
    out.push_back(e.is_directory() && !e.is_symlink() ? rel + "/" : rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(SharpZipAdapter, CompressFileBesideTheSourceAndBack) {
  TempDir tmp;
  const std::string content = "line one\nline two\n" + RandomBytes(70000, 1);
  const std::string src = WriteFile(tmp / "a/b/c.txt", content);

  // The second argument removes the source once it is packed, and the archive takes the source's
  // name with the extension swapped: c.txt becomes c.zip.
  const std::string zipPath = SharpZipAdapter::CompressFile(src, true);
  EXPECT_EQ(zipPath, (tmp / "a/b/c.zip").string());
  EXPECT_FALSE(fs::exists(src));
  EXPECT_EQ(EntryNames(zipPath), std::vector<std::string>{"c.txt"});

  int calls = 0;
  EXPECT_TRUE(SharpZipAdapter::UncompressFile(zipPath, (tmp / "out").string(), [&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ReadFile(tmp / "out/c.txt"), content);
  // Into the archive's own folder.
  EXPECT_TRUE(SharpZipAdapter::UncompressFile(zipPath));
  // The source was deleted above, so this content can only have come out of the archive.
  EXPECT_EQ(ReadFile(tmp / "a/b/c.txt"), content);
}

TEST(SharpZipAdapter, CompressFileEntryIsDeflatedAndOverwritesTheArchive) {
  TempDir tmp;
  const std::string src = WriteFile(tmp / "notes.log", std::string(100000, 'x'));
  const std::string zipPath = (tmp / "out.zip").string();
  // Existing junk at the target path must be replaced, not opened as an archive to add to.
  WriteFile(zipPath, "not an archive at all");
  SharpZipAdapter::CompressFile(src, zipPath);

  int code = 0;
  zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
  ASSERT_NE(za, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
  EXPECT_STREQ(st.name, "notes.log");
  EXPECT_EQ(st.size, 100000u);
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  EXPECT_LT(st.comp_size, 1000u);
  EXPECT_LT(std::abs(static_cast<long>(st.mtime - std::time(nullptr))), 5 * 60);
  zip_discard(za);
  EXPECT_TRUE(fs::exists(src));  // kept without deleteFile
}

TEST(SharpZipAdapter, CompressFileOfAMissingFileThrows) {
  TempDir tmp;
  EXPECT_THROW(SharpZipAdapter::CompressFile((tmp / "none.txt").string(), (tmp / "x.zip").string()), ArchiveError);
  EXPECT_FALSE(fs::exists(tmp / "x.zip"));
}

TEST(SharpZipAdapter, ExtractsFoldersAndFiles) {
  TempDir tmp;
  const std::string binary = RandomBytes(10000, 2);
  WriteZip(tmp / "tree.zip", {{"d/", ""},
                              {"d/x.txt", "x"},
                              {"d/e/", ""},
                              {"d/e/y.bin", binary},
                              {"top.txt", ""},
                              {"./dot/", ""},
                              {"d/e/空.txt", "unicode name"}});
  EXPECT_TRUE(SharpZipAdapter::UncompressFile((tmp / "tree.zip").string(), (tmp / "F/G").string(), nullptr));
  EXPECT_EQ(Tree(tmp / "F/G"), (std::vector<std::string>{"d/", "d/e/", "d/e/y.bin", "d/e/空.txt", "d/x.txt",
                                                        "dot/", "top.txt"}));
  EXPECT_EQ(ReadFile(tmp / "F/G/d/e/y.bin"), binary);
  EXPECT_EQ(ReadFile(tmp / "F/G/top.txt"), "");

  // Again over what is there: files are overwritten.
  WriteFile(tmp / "F/G/d/x.txt", "longer old content");
  EXPECT_TRUE(SharpZipAdapter::UncompressFile((tmp / "tree.zip").string(), (tmp / "F/G").string(), nullptr));
  // The new content is shorter than the old, so leftovers from the old file would show here.
  EXPECT_EQ(ReadFile(tmp / "F/G/d/x.txt"), "x");
}

TEST(SharpZipAdapter, AFileWithoutItsFolderEntryFailsAfterClosing) {
  TempDir tmp;
  // The archive names sub/b.txt but has no entry for sub/. Entries are taken in order, so a.txt is
  // already written when the second one fails.
  WriteZip(tmp / "flat.zip", {{"a.txt", "a"}, {"sub/b.txt", "b"}});
  int calls = 0;
  EXPECT_THROW(SharpZipAdapter::UncompressFile((tmp / "flat.zip").string(), (tmp / "out").string(), [&] { ++calls; }),
               ArchiveError);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ReadFile(tmp / "out/a.txt"), "a");  // left as far as it got
}

TEST(SharpZipAdapter, BrokenArchivesThrowAfterTheCallback) {
  TempDir tmp;
  const std::string good = RandomBytes(50000, 3);
  WriteZip(tmp / "good.zip", {{"g.bin", good}});
  std::string bytes = ReadFile(tmp / "good.zip");
  // A zip's directory of entries is at its end, so half the file has lost it.
  std::string truncated = bytes.substr(0, bytes.size() / 2);
  std::string corrupted = bytes;
  // The local header takes 30 bytes and the name g.bin five more, so offset 100 lies well past
  // them.
  corrupted[100] ^= 0x55;  // inside the stored data: the CRC check fails

  struct Case {
    const char* label;
    std::string bytes;
    bool write = true;
  } cases[] = {{"missing", "", false}, {"not a zip", "hello world"}, {"truncated", truncated}, {"corrupted", corrupted}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path zipPath = tmp / (std::string(c.label) + ".zip");
    if (c.write) WriteFile(zipPath, c.bytes);
    int calls = 0;
    EXPECT_THROW(SharpZipAdapter::UncompressFile(zipPath.string(), (tmp / c.label).string(), [&] { ++calls; }),
                 ArchiveError);
    EXPECT_EQ(calls, 1);
  }
}

// Entries that try to reach outside the target folder: each is refused, and nothing appears outside.
TEST(SharpZipAdapter, HostileArchivesWriteNothingOutside) {
  TempDir tmp;
  const fs::path outside = tmp / "outside";
  // The absolute name points into this test's own outside folder, so a write that got through
  // would be found by Tree.
  const std::string absTarget = (outside / "abs.txt").string();
  struct Case {
    const char* label;
    std::vector<Entry> entries;
  } cases[] = {
      {"dot-dot", {{"../outside/x.txt", "evil"}}},
      {"dot-dot inside a path", {{"d/", ""}, {"d/../../outside/x.txt", "evil"}}},
      {"dot-dot folder", {{"../outside/sub/", ""}}},
      {"absolute", {{absTarget, "evil"}}},
      {"drive letter", {{"C:/outside/x.txt", "evil"}}},
      {"backslash", {{"..\\outside\\x.txt", "evil"}}},
      {"symbolic link", {{"link", outside.string(), true}}},
      {"link then a file through it", {{"link", outside.string(), true}, {"link/x.txt", "evil"}}},
      {"file link", {{"f.txt", (outside / "f.txt").string(), true}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(tmp / "target");
    fs::remove_all(outside);
    // The folder must exist, or an escaping write could fail for want of it and the case would
    // pass for the wrong reason.
    fs::create_directories(outside);
    WriteZip(tmp / "hostile.zip", c.entries);
    int calls = 0;
    std::string error;
    try {
      SharpZipAdapter::UncompressFile((tmp / "hostile.zip").string(), (tmp / "target").string(), [&] { ++calls; });
    } catch (const ArchiveError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find("refused archive entry"), std::string::npos) << error;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Tree(outside).empty());
    if (fs::exists(tmp / "target")) {
      // A refused link must not be left in the target, where later entries could be written
      // through it.
      for (auto& e : fs::recursive_directory_iterator(tmp / "target")) EXPECT_FALSE(e.is_symlink()) << e.path();
    }
  }
}

// Links already inside the target folder are never followed out of it.
TEST(SharpZipAdapter, ExistingLinksInTheFolderAreNotFollowed) {
  TempDir tmp;
  const fs::path outside = tmp / "outside";
  struct Case {
    const char* label;
    std::vector<Entry> entries;
  } cases[] = {
      {"folder entry through a link", {{"l/", ""}, {"l/sub/", ""}}},
      {"file through a linked folder", {{"l/x.txt", "evil"}}},
      {"file over a file link", {{"f.txt", "evil"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(tmp / "target");
    fs::remove_all(outside);
    fs::create_directories(outside);
    WriteFile(outside / "f.txt", "kept");
    fs::create_directories(tmp / "target");
    // Both links stand in the target before extraction, one to the outside folder and one to a
    // file in it, so these archives need no link entries of their own.
    fs::create_directory_symlink(outside, tmp / "target/l");
    fs::create_symlink(outside / "f.txt", tmp / "target/f.txt");
    WriteZip(tmp / "a.zip", c.entries);
    try {
      SharpZipAdapter::UncompressFile((tmp / "a.zip").string(), (tmp / "target").string(), nullptr);
      ADD_FAILURE() << "extracted through a link";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Tree(outside), std::vector<std::string>{"f.txt"});
    EXPECT_EQ(ReadFile(outside / "f.txt"), "kept");
  }
}

TEST(SharpZipAdapter, ZlibRoundTrips) {
  // The last input is built with an explicit length of 3, because a plain literal would end at its
  // first zero byte.
  const std::vector<std::string> inputs = {"", "a", std::string(5000, 'z'), RandomBytes(1 << 20, 4),
                                           std::string("\0\xff\0", 3)};
  for (const auto& text : inputs) {
    SCOPED_TRACE(text.size());
    SharpZipAdapter::Bytes in(text.begin(), text.end());
    auto packed = SharpZipAdapter::CompressBytes(in);
    // Two header bytes and four of Adler-32 checksum are the least a zlib stream can have.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(packed[0], 0x78);  // zlib header, deflate with a 32 KB window
    EXPECT_EQ(packed[1], 0xDA);  // best compression
    EXPECT_EQ(SharpZipAdapter::UncompressBytes(packed), in);
  }
}

TEST(SharpZipAdapter, DamagedZlibStreamsThrow) {
  std::string text(3000, 'q');
  auto packed = SharpZipAdapter::CompressBytes(SharpZipAdapter::Bytes(text.begin(), text.end()));
  auto truncated = packed;
  truncated.resize(packed.size() - 3);  // the Adler-32 trailer cut
  auto halved = packed;
  halved.resize(packed.size() / 2);
  auto flipped = packed;
  flipped[flipped.size() - 1] ^= 1;  // wrong checksum
  const std::vector<SharpZipAdapter::Bytes> bad = {{}, truncated, halved, flipped, {1, 2, 3, 4, 5}};
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(SharpZipAdapter::UncompressBytes(bad[i]), ArchiveError);
  }
}

TEST(SharpZipAdapter, BZipRoundTripsTexts) {
  SharpZipAdapter zip;
  std::string big;
  // Over 2,000,000 bytes spans several bzip2 blocks, which hold at most 900,000 bytes each.
  for (int i = 0; big.size() < 2'000'000; ++i) big += "第" + std::to_string(i) + "行 line with ünïcödé\n";
  const std::vector<std::string> texts = {"", "hello", "中文テキスト ✓ émoji 😀 \t\n", big};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.substr(0, 20));
    const std::string packed = zip.BZipCompress(t);
    // Four bytes are 32 bits, which settles five Base64 characters of six bits; the sixth depends
    // on what follows, so only five are compared.
    EXPECT_EQ(packed.rfind("QlpoO", 0), 0u);  // "BZh9" in Base64
    EXPECT_EQ(packed.size() % 4, 0u);
    EXPECT_EQ(zip.BZipDecompress(packed), t);
  }
}

TEST(SharpZipAdapter, BZipDecompressRefusesBadInput) {
  SharpZipAdapter zip;
  const std::string packed = zip.BZipCompress(std::string(10000, 'k') + "tail");
  const std::string raw = SharpZipAdapter::Base64Decode(packed);
  // The first three fail as Base64: a character outside the alphabet, a length not divisible by
  // four, and padding in the middle.
  const std::vector<std::string> bad = {
      "not base64!", "abc", "QlpoOT=A",                                   // Base64
      "", SharpZipAdapter::Base64Encode(raw.substr(0, raw.size() - 4)),  // truncated stream
      SharpZipAdapter::Base64Encode("BZh9 this is not bzip2 data"),
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b);
    EXPECT_THROW(zip.BZipDecompress(b), ArchiveError);
  }
}

TEST(SharpZipAdapter, Base64MatchesTheStandardAlphabet) {
  // Lengths one to four cover both paddings, and the bytes 0xFB 0xFF give the values 62, 63 and
  // 60, so the last two letters of the alphabet, + and /, are tested as well.
  struct Case {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {"\xfb\xff", "+/8="}};
  for (auto& c : cases) {
    EXPECT_EQ(SharpZipAdapter::Base64Encode(c.bytes), c.text);
    EXPECT_EQ(SharpZipAdapter::Base64Decode(c.text), c.bytes);
  }
  EXPECT_EQ(SharpZipAdapter::Base64Decode("Zm9v\r\nYg=="), "foob");
}
