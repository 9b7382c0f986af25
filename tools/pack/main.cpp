// pack: builds a release (the packaged resources and the resource-server tree) from a content folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "Content.h"
#include "Release.h"

namespace {
// The same text goes to standard output for --help and to standard error for wrong usage. The exit
// statuses it promises are the ones main returns, so change them together.
const char* kUsage = R"(usage: pack <content-folder> <output-folder>
       pack --help

Builds one release from a content folder. The output folder must be empty or missing; it receives
  package.zip                          the packaged resources, as installed with the app (assets/...)
  server/android/serverresourcedir.txt "v<resVersion>:<folder>"
  server/android/v<resVersion>/<folder>/   the same files, for the resource server
The same content always gives the same bytes.

Content folder:
  content.json   {"versionTime": 1001, "resVersion": "12", "folder": "r7", "luaMode": "text"}
                 versionTime  the release's version stamp (grows with every release), 0..2147483647
                 resVersion   the client resource version the release is for (letters, digits, . _ -)
                 folder       the resource folder on the server (letters, digits, . _ -)
                 luaMode      text: scripts scrambled for the script reader; raw: copied as they are;
                              bundle: Lua bundles lua/lua[_<folder>].bundle with assets <file>.lua.bytes
  bundles/<name>/<file>   each folder holding files is one bundle, named by its path in lower case
                 (bundles/SpriteAtlas/icons/ is bundle "spriteatlas/icons"); its files are its assets,
                 named by file name. The extension decides the type:
                   .png texture, .wav audio clip, .prefab.json prefab (object tree),
                   .atlas.json sprite atlas {"texture": "<png in the bundle>",
                                             "sprites": [{"name", "x", "y", "width", "height"}]},
                   .mat.json material {"shader": "<name>", ...}, anything else a text/bytes asset.
  bundles/<name>/deps.json  optional: ["<bundle>", ...] the bundles this one depends on
  lua/...        the Lua scripts (.lua files only), kept in their folders

Also written: "StreamingAssets" (the manifest bundle: every bundle's MD5 and dependencies),
"files.txt" (name|md5|size per file) and "versiontime.txt" (the version stamp).
Names with "..", absolute paths, backslashes, '|' or control characters are refused.
Exit status: 0 done, 1 refused input or failed write, 2 wrong usage.
)";
}  // namespace

int main(int argc, char** argv) {
  // Help counts only as the sole argument. "pack --help out" has three arguments and is caught by
  // the dash test below, with status 2.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A leading dash is taken for a mistyped option, so a folder really named "-x" has to be given
  // as "./-x".
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    auto content = pack::ReadContent(argv[1]);
    // The whole release is built in memory before WriteRelease touches the disk, so refused
    // content leaves the output folder as it was. It also means that an output folder with files
    // in it is refused only after the build.
    auto files = pack::BuildRelease(content);
    pack::WriteRelease(files, content.spec, argv[2]);
    // The count includes the manifest, "files.txt" and "versiontime.txt", but not package.zip or
    // serverresourcedir.txt: one bundle and one script in text mode make 5.
    std::printf("pack: %zu files, version %d, android/v%s/%s/\n", files.size(), content.spec.versionTime,
                content.spec.resVersion.c_str(), content.spec.folder.c_str());
    return 0;
  } catch (const std::exception& e) {
    // Catches more than pack::Error: exceptions from the standard library, such as a filesystem
    // error or a failed allocation, also end as one message and status 1.
    std::fprintf(stderr, "pack: %s\n", e.what());
    return 1;
  }
}
