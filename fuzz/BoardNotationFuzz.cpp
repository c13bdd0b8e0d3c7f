// A text board as tests, benchmarks and the lab's level sources write it:
// parsed into the level file's codes, and what parses made into a level
// through the catalogue's own reader.

#include "fuzz/FuzzSupport.h"

#include "game/board/TextBoard.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    const std::string text = fuzz::text(data, size);
    BoardCodes codes;
    std::string error;
    const bool parsed = TextBoard::parse(text, codes, &error);
    if (!parsed && error.empty()) __builtin_trap();  // a refusal always says why
    if (!parsed) return 0;
    TextBoard::normalize(text);
    TextBoard::buildLevel(text, {}, &error);
    return 0;
}
