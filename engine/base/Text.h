#pragma once

#include <string_view>

namespace engine {

// Whether `text` ends with `tail`: asset names say by their ending what they are.
inline bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace engine
