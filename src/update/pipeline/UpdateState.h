// The run state of the hot update that its stages share: the file lists and the names to fetch,
// the version stamps, the paths of the writable copies, the try counters and the flags. The
// manager owns one and shows its fields to the scripts and tests under their own names; the
// pipeline works on it alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "update/pipeline/ResInfo.h"

namespace AppFramework {

struct UpdateState {
  int32_t RequestSize = 10;                // most downloads in flight at once
  std::vector<std::string> downloadFiles;  // names announced as downloaded
  ResInfoDic localResInfoDic;              // the writable "files.txt"
  ResInfoDic NetResInfoDic;                // the server's "files.txt"
  int32_t assetPathVersionTime = 0;        // stamp of the package
  int32_t persistPathVersionTime = 0;      // stamp of the writable copy
  int32_t serverVersionTime = 0;           // stamp on the resource server
  std::string persistVersionTimePath;      // the writable "versiontime.txt"
  std::string persistVersionTimeUrl;       // the same as a "file://" address
  engine::WaitForSeconds waitOneSecond{1};  // reused by every one-second network poll
  int32_t reqTimeOut = 35;                 // seconds, for the folder, stamp and list requests
  int32_t reqCount = 0;                    // gate tries in the current lookup
  std::string persistFile;                 // the writable "files.txt"
  std::string random;                      // cache-busting value of the current update
  std::string downResInfoText;             // the server's "files.txt" as received
  int64_t downTotalSize = 0;               // bytes to download
  bool isDownloadError = false;            // a package-mode run failed
  int32_t writeTofileCount = 10;           // index write interval of the current run
  std::string localStrBuilder;             // reused to build the writable "files.txt"
  std::string resPath;                     // cached development resource folder
  std::string serverResourceDir;           // "v" + resource version + "/" + folder + "/"
  std::string resDir;                      // the folder name alone
  int32_t downCount = 0;                   // try number of the current request; picks the base

  // Running time of the last finished download or restart prompt, for the whole process (the
  // loading panel's cancel sets it too).
  static inline float downNormalTime = 0;
};

}  // namespace AppFramework
