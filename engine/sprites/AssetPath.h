#pragma once

#include <string>

namespace engine {

// Files named inside other files (an atlas's pages, a font's pages) are
// relative to the naming file's folder. A name that is absolute or climbs
// with ".." is refused, so content cannot reach outside the asset tree.
bool isSafeRelativeAssetPath(const std::string& path);
// "images/plist/a.plist" → "images/plist/"; "a.plist" → "".
std::string assetFolderOf(const std::string& path);

}  // namespace engine
