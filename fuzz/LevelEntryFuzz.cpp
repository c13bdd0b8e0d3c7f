// One catalogue entry, read the way the game and the lab read it: the
// entry's own check, the level made from it, then its board set up in a
// headless game scene and left to settle, as the game scene would start it.

#include "fuzz/FuzzSupport.h"

#include "game/level/Level.h"
#include "tools/lab/LabSession.h"

#include <rapidjson/document.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::quietLog(), useBakedAssets(), true);
    (void)ready;
    const std::string text = fuzz::text(data, size);
    rapidjson::Document entry;
    entry.Parse(text.c_str(), text.size());
    if (entry.HasParseError()) return 0;
    std::string problem;
    const bool accepted = Level::checkEntry(entry, &problem);
    Level level;
    const bool made = level.init(1, entry, &problem);
    if (accepted != made) __builtin_trap();  // the lab's check and the game must agree
    if (!made) return 0;
    // A short settle: a board that cascades for minutes of game time is the
    // catalogue check's to report, not a fault of the reader.
    LabSession session(level, 1, 20.f);
    if (session.ready()) session.settle();
    return 0;
}
