// The published files as one set: the player reads material ids from
// data.xml and their files from the four lists, so the five files change
// together or not at all, even when the process dies half-way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/publish/game_folder.h"
#include "core/text/result.h"

namespace kestrel {

// The steps of WritePublishedFolder at which a test may stop the process
// (see CrashPoint in text/files.h), in the order they are passed.
inline constexpr std::string_view kPublishCrashSteps[] = {
    "publish-folder-made",   "publish-others-copied", "publish-file-written",
    "publish-files-written", "publish-exchanged",     "publish-old-removed"};

// Replaces the published files in `folder` (xml/): a fresh hidden folder
// beside it gets the new files and copies of whatever else the folder
// holds, and the two folders are swapped in one step. Where the file system
// cannot swap folders, the files are replaced one by one after all of them
// are written. No link is ever written through: `folder` being a link is
// refused, and a link under a published file's name is replaced by the
// file.
Status WritePublishedFolder(const std::string& folder, const std::vector<PublishedFile>& files);

}  // namespace kestrel
