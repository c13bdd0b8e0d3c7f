#pragma once

#include <string>

namespace web {

// A line for the player under the game on the page (storage blocked, the
// picture lost), also written to the browser's console. Each kind of
// message stands in its own line, so a later one does not hide an earlier.
void showPageMessage(const std::string& kind, const std::string& text);
void clearPageMessage(const std::string& kind);

}  // namespace web
