#pragma once

#include <functional>

namespace web {

// The saved data of the page: the folder kFolder on emscripten's IndexedDB
// file system. mount() reads what an earlier visit saved and calls `ready`
// with whether the data will last; without IndexedDB (private mode, blocked
// storage) the folder stays in memory, the game plays without saving and the
// page says so. persist() copies the folder to IndexedDB; calls that come
// while a copy runs are folded into one more copy after it.
class PageStorage {
public:
    static constexpr const char* kFolder = "/data";

    static void mount(std::function<void(bool lasting)> ready);
    static void persist();
    static bool lasting();
};

}  // namespace web
