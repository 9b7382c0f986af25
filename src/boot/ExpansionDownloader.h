// The store's expansion-file downloader, as the boot view and the boot component use it.
#pragma once
#include "platform/engine/ExpansionDownloader.h"

namespace AppFramework {

using IExpansionDownloader = engine::ExpansionDownloader;

}  // namespace AppFramework
