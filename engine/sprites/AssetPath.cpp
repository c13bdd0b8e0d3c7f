/*
 * Refuses asset names that are empty, absolute, hold a backslash or have a ".." segment, and cuts
 * out the folder that such names are joined to.
 */
#include "engine/sprites/AssetPath.h"

namespace engine {

bool isSafeRelativeAssetPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Only a whole segment counts: "a/../b" is refused, "a..b/c" passes.
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string assetFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace engine
