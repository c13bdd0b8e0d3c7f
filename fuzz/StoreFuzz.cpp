// The store opening a damaged file: the input is the whole store file. It
// must open (from the file, or fresh after moving the damaged one aside),
// answer gets, take a set and flush it.

#include "fuzz/FuzzSupport.h"

#include "engine/platform/KeyValueStore.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    fuzz::emptyScratch();
    const std::string path = (fuzz::scratchFolder() / "store.sqlite").string();
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::KeyValueStore store;
    store.open({path});
    if (!store.isOpen()) __builtin_trap();  // the store is usable either way
    store.getIntegerForKey("CurrentLevel");
    store.getStringForKey("level_1_star");
    store.getDataForKey("booster");
    store.getBoolForKey("music", true);
    store.setIntegerForKey("fuzz", 7);
    store.flush();
    if (store.getIntegerForKey("fuzz") != 7) __builtin_trap();  // a set is seen at once
    store.close();
    return 0;
}
