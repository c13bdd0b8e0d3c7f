/*
 * Turns a catalogue entry into a playable level and answers the rule questions asked during play.
 * checkEntry() vets the JSON, readEntry() copies it into plain numbers, and init() decodes those
 * into cells, thresholds and goals before reset() sets the counters for a play. The checks must
 * come first, because the copying after them indexes arrays and calls GetInt() without testing. In
 * play, colours are drawn again until one fits the mask, and drop items are taken from dropIds,
 * which reset() fills.
 */
#include "game/level/Level.h"

#include "engine/base/Log.h"
#include "game/board/Board.h"
#include "game/hud/TargetBar.h"
#include "game/level/Math.h"

#include <rapidjson/document.h>

namespace {

constexpr const char* kIntMembers[] = {"Height", "Width", "movecount", "color",
                                       "mLevelCandySource"};
constexpr const char* kGridMembers[] = {"cells", "candies", "tutorials"};

constexpr int kColorCount = 6;

// The mask bit of colour c; none for anything but 1–6.
constexpr int colorBit(int c) {
    // Colour 1 gives 1, colour 3 gives 4 and colour 6 gives 32. The 0 for other values lets
    // callers pass a neighbour without a colour, which then excludes nothing.
    return c >= 1 && c <= kColorCount ? 1 << (c - 1) : 0;
}

// A missing member reads as 0; checkEntry has made sure a present one is an int.
int intMember(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// Returns false so that a check can report and refuse in one statement; a null `problem` drops the
// text.
bool fail(std::string* problem, const std::string& what) {
    if (problem) *problem = what;
    return false;
}

std::string quoted(const char* key) {
    return std::string("\"") + key + "\"";
}

// An array member holding at least `count` elements.
const rapidjson::Value* arrayMember(const rapidjson::Value& entry, const char* key, int count,
                                    std::string* problem) {
    auto it = entry.FindMember(key);
    if (it == entry.MemberEnd()) {
        fail(problem, quoted(key) + " is missing");
        return nullptr;
    }
    if (!it->value.IsArray()) {
        fail(problem, quoted(key) + " is not an array");
        return nullptr;
    }
    // Longer arrays pass, and their extra elements are not read.
    if (static_cast<int>(it->value.Size()) < count) {
        fail(problem, quoted(key) + " has " + std::to_string(it->value.Size()) +
                          " entries, needs " + std::to_string(count));
        return nullptr;
    }
    return &it->value;
}

// Demands the full 10 × 9 grid whatever the level's Height and Width, because readEntry() copies
// every entry of it.
bool checkGrid(const rapidjson::Value& entry, const char* key, std::string* problem) {
    const rapidjson::Value* rows = arrayMember(entry, key, kMaxRows, problem);
    if (!rows) return false;
    for (int r = 0; r < kMaxRows; ++r) {
        const rapidjson::Value& row = (*rows)[r];
        const std::string where = quoted(key) + " row " + std::to_string(r);
        if (!row.IsArray()) return fail(problem, where + " is not an array");
        if (static_cast<int>(row.Size()) < kMaxCols)
            return fail(problem, where + " has " + std::to_string(row.Size()) + " entries, needs " +
                                     std::to_string(kMaxCols));
        for (int c = 0; c < kMaxCols; ++c)
            if (!row[c].IsInt())
                return fail(problem, where + " entry " + std::to_string(c) + " is not an integer");
    }
    return true;
}

// What is wrong with a playable cell's piece code for the blockers, or "":
// a layered blocker with more layers than its kind has pictures for, an
// overlay's identifier standing in the piece place, a lock of three layers
// (its identifier would be oil's), a negative code.
std::string blockerCodeProblem(int code) {
    // Tested first because the remainder of a negative number is negative in C++: −96 would give
    // −96 below and slip past the range tests.
    if (code < 0) return "piece code " + std::to_string(code) + " is negative";
    // The lowest three digits are the identifier, so 27093 is identifier 93 with 27 in the digits
    // above it.
    const int id = code % 1000;
    struct Family {
        int first, last;
        const char* kind;
    };
    // Past its last layer up to the next family's group of ten, an identifier
    // has no picture and no class: the designer asked for layers that do not exist.
    static constexpr Family kFamilies[] = {
        {91, 95, "stone"},
        {101, 104, "hard stone"},
        {111, 115, "moving stone"},
    };
    // The upper bound is the end of the group of ten: for stone, (95 / 10 + 1) * 10 = 100, so
    // 96–100 are refused; likewise 105–110 and 116–120. `first` serves the message only.
    for (const Family& f : kFamilies)
        if (id > f.last && id <= (f.last / 10 + 1) * 10)
            return "identifier " + std::to_string(id) + " is outside the " + f.kind + " range " +
                   std::to_string(f.first) + "-" + std::to_string(f.last);
    // Covers the whole span between the two enumerators, so an identifier added between them is
    // refused as a piece too.
    if (id >= Jelly1 && id <= MoveOil2)
        return "identifier " + std::to_string(id) +
               " is an overlay, given by the layer digits of the code, not a piece";
    // Takes the two digits above the identifier and divides by 27: 0–26 is no lock, 27–53 one
    // layer, 54–80 two. A code of 81001 gives 81 / 27 = 3 and is refused.
    const int lockLayers = (code / 1000) % 100 / 27;
    if (lockLayers > 2) return std::to_string(lockLayers) + " lock layers is outside 0-2";
    return "";
}

// The blocker codes of every playable cell of the board.
bool checkBlockers(const rapidjson::Value& entry, int rows, int cols, std::string* problem) {
    // Relies on checkGrid() having passed both grids, since nothing here tests for a missing
    // member, a short row or a value that is not an integer.
    const rapidjson::Value& cells = entry["cells"];
    const rapidjson::Value& pieces = entry["candies"];
    // Only the Height × Width part is examined; codes outside it may be any integer.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The last digit of the cell code decides, so 21 counts as a hole just as 1 does.
            const int kind = cells[r][c].GetInt() % 10;
            if (kind == 1 || kind == 2) continue;  // a hole places nothing
            const std::string what = blockerCodeProblem(pieces[r][c].GetInt());
            if (!what.empty())
                return fail(problem, "\"candies\" row " + std::to_string(r) + " entry " +
                                         std::to_string(c) + ": " + what);
        }
    }
    return true;
}

}  // namespace

bool Level::checkEntry(const rapidjson::Value& entry, std::string* problem) {
    if (!entry.IsObject()) return fail(problem, "the entry is not an object");
    for (const char* key : kIntMembers) {
        auto it = entry.FindMember(key);
        // A missing member is accepted here and later reads as 0.
        if (it != entry.MemberEnd() && !it->value.IsInt())
            return fail(problem, quoted(key) + " is not an integer");
    }
    // A missing size reads as 0 and so fails the range tests below.
    const int rows = intMember(entry, "Height"), cols = intMember(entry, "Width");
    if (rows < 1 || rows > kMaxRows)
        return fail(problem, "\"Height\" " + std::to_string(rows) + " is outside 1-10");
    if (cols < 1 || cols > kMaxCols)
        return fail(problem, "\"Width\" " + std::to_string(cols) + " is outside 1-9");
    for (const char* key : kGridMembers)
        if (!checkGrid(entry, key, problem)) return false;
    if (!checkBlockers(entry, rows, cols, problem)) return false;

    const rapidjson::Value* scores = arrayMember(entry, "scores", kStarCount, problem);
    if (!scores) return false;
    for (int s = 0; s < kStarCount; ++s)
        if (!(*scores)[s].IsInt())
            return fail(problem, "\"scores\" entry " + std::to_string(s) + " is not an integer");

    // Three entries are needed even for a level with one goal; the spare ones can carry a count of
    // 0, which init() skips.
    const rapidjson::Value* goals = arrayMember(entry, "targets", kMaxTargets, problem);
    if (!goals) return false;
    for (int k = 0; k < kMaxTargets; ++k) {
        const rapidjson::Value& goal = (*goals)[k];
        const std::string where = "\"targets\" entry " + std::to_string(k);
        if (!goal.IsObject()) return fail(problem, where + " is not an object");
        for (const char* key : {"target", "count"}) {
            auto it = goal.FindMember(key);
            if (it != goal.MemberEnd() && !it->value.IsInt())
                return fail(problem, where + " " + quoted(key) + " is not an integer");
        }
    }
    return true;
}

bool Level::readEntry(int levelNumber, const rapidjson::Value& entry, LevelEntry& out,
                      std::string* problem) {
    // Nothing is written to `out` until the whole entry has passed, so a refusal leaves it as it
    // was.
    if (!checkEntry(entry, problem)) return false;
    out.number = levelNumber;
    out.height = intMember(entry, "Height");
    out.width = intMember(entry, "Width");
    out.moveCount = intMember(entry, "movecount");
    out.colorMask = intMember(entry, "color");
    out.candySource = intMember(entry, "mLevelCandySource");
    const rapidjson::Value& cellCodes = entry["cells"];
    const rapidjson::Value& pieceCodes = entry["candies"];
    const rapidjson::Value& tutorialCodes = entry["tutorials"];
    for (int r = 0; r < kMaxRows; ++r) {
        for (int c = 0; c < kMaxCols; ++c) {
            out.cellCodes[r][c] = cellCodes[r][c].GetInt();
            out.pieceCodes[r][c] = pieceCodes[r][c].GetInt();
            out.tutorialCodes[r][c] = tutorialCodes[r][c].GetInt();
        }
    }
    const rapidjson::Value& scores = entry["scores"];
    for (int s = 0; s < kStarCount; ++s) out.scores[s] = scores[s].GetInt();
    const rapidjson::Value& goals = entry["targets"];
    for (int k = 0; k < kMaxTargets; ++k)
        out.goals[k] = {intMember(goals[k], "target"), intMember(goals[k], "count")};
    return true;
}

bool Level::init(int levelNumber, const rapidjson::Value& entry, std::string* problem) {
    // Reading into a local keeps this level unchanged when the entry is refused.
    LevelEntry read;
    if (!readEntry(levelNumber, entry, read, problem)) return false;
    init(read);
    return true;
}

void Level::init(const LevelEntry& entry) {
    // LevelEntry spells its array sizes as plain 3s, while the loops below run to the constants;
    // these asserts stop the build if the two drift apart.
    static_assert(sizeof entry.scores / sizeof entry.scores[0] == kStarCount, "one per star");
    static_assert(sizeof entry.goals / sizeof entry.goals[0] == kMaxTargets, "one per goal");
    number = entry.number;
    height = entry.height;
    width = entry.width;
    moveCount = entry.moveCount;
    colorMask = entry.colorMask;
    targetCount = 0;
    stars = 0;

    for (int r = 0; r < kMaxRows; ++r) {
        for (int c = 0; c < kMaxCols; ++c) {
            Cell& cell = cells[r][c];
            cell.initWithValue(r, c, entry.cellCodes[r][c], entry.pieceCodes[r][c]);
            const int t = entry.tutorialCodes[r][c];
            // The last digit and the tens are separate flags: 1 sets only tutorialShown, 10 only
            // tutorialPointer, 11 both.
            if (t % 10 > 0) cell.tutorialShown = true;
            if (t > 9) cell.tutorialPointer = true;
        }
    }

    for (int s = 0; s < kStarCount; ++s) scoreThresholds[s] = entry.scores[s];

    // Packs the goals that count to the front: file counts of 0, 5 and 3 become slots 0 and 1 with
    // targetCount 2. Slot numbers can therefore differ from positions in the file.
    for (int k = 0; k < kMaxTargets; ++k) {
        const LevelTarget& goal = entry.goals[k];
        if (goal.count <= 0) continue;
        targets[targetCount] = goal;
        remainingTargets[targetCount] = goal;
        ++targetCount;
    }

    candySource = entry.candySource;
    // Must follow the assignments above, since it derives its counters from moveCount and the
    // packed targets.
    reset();
}

void Level::reset() {
    ended = false;
    movesLeft = moveCount;
    // Only the counts are restored; init() has already copied the identifiers.
    for (int i = 0; i < targetCount; ++i) remainingTargets[i].count = targets[i].count;
    dropsLeft = 0;
    // Items left over from an earlier play would otherwise be added to the new ones.
    dropIds.clear();
    for (int i = 0; i < targetCount; ++i) {
        if (!isDropId(targets[i].id)) continue;
        // One entry per item, so a goal of 3 adds its identifier three times, and dropsLeft starts
        // equal to the number of entries.
        for (int n = 0; n < targets[i].count; ++n) dropIds.add(targets[i].id);
        dropsLeft += targets[i].count;
    }
}

// ---- rules at play time ----

int Level::generateNewColor() {
    const int allowed = allowedColorBits();
    // Without this exit the loop below would never end, as no draw could match an empty mask.
    if (allowed == 0) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "Level %d: colour mask %d allows no colour; using colour 1", number,
                            colorMask);
        return 1;
    }
    int c;
    // With a mask of 5 only colours 1 and 3 end the loop; any other draw is repeated.
    do {
        c = Math::random(kColorCount) + 1;
    } while (!(allowed & colorBit(c)));
    return c;
}

int Level::generateNewColor(int a, int b, CandyAndTargetID id) {
    // A coloured `id` settles the answer outright, even when its colour equals a or b.
    if (id != Empty && colorOf(id) != 0) return colorOf(id);
    // For a = 2 and b = 5 the excluded bits are 2 | 16 = 18.
    return generateNewColorAvoiding(colorBit(a) | colorBit(b));
}

int Level::generateNewColorAvoiding(int excluded) {
    const int allowed = allowedColorBits();
    if (allowed == 0) return generateNewColor();  // logs and gives colour 1
    // For example, mask 3 with colours 1 and 2 excluded leaves 3 & ~3 = 0, so one of those two is
    // returned and a match is accepted.
    if ((allowed & ~excluded) == 0) {
        // Retrying could never succeed: take an allowed colour and say so.
        const int c = generateNewColor();
        engine::Log::writef(engine::LogLevel::Warning,
                            "Level %d: colour mask %d has no colour left to avoid a match "
                            "(excluded colours mask %d); using colour %d",
                            number, colorMask, excluded & allowed, c);
        return c;
    }
    int c;
    do {
        c = generateNewColor();
    } while (excluded & colorBit(c));
    return c;
}

CandyAndTargetID Level::generateNewCandy(bool, int a, int b) {
    // While drop items remain, the moving stone branch is not reached, even when no drop item is
    // drawn this time; the request then falls through to a plain piece.
    if (dropsLeft > 0 && !dropIds.empty()) {
        // A drop item now and then, but never a second one while one is out.
        if (Math::random(10) == 1 && !(Board::_instance && Board::_instance->bExistDropItem())) {
            // The entry leaves the list together with the count, so an item handed out here cannot
            // be drawn again in the same play.
            const int index = Math::random(dropIds.count());
            const int id = dropIds[index];
            dropIds.removeAt(index);
            --dropsLeft;
            return static_cast<CandyAndTargetID>(id);
        }
    } else if (isMoveStoneId(candySource) && Math::random(10) == 2) {
        return static_cast<CandyAndTargetID>(candySource);
    }
    // A plain piece; its identifier is its colour. It already differs from a
    // and b whenever the mask allows that.
    return static_cast<CandyAndTargetID>(generateNewColor(a, b, Empty));
}

void Level::decDropped(CandyAndTargetID id) {
    --dropsLeft;
    for (int i = 0; i < dropIds.count(); ++i) {
        if (dropIds[i] == id) {
            // Stops after one entry, because the list holds the same identifier once for each item
            // still to come.
            dropIds.removeAt(i);
            break;
        }
    }
}

void Level::setAllTargetDone() {
    // `targets` keeps its counts, so reset() can still restore the goals.
    for (int i = 0; i < targetCount; ++i) remainingTargets[i].count = 0;
}

// A level without goals counts as a success at once, since the loop finds nothing left to collect.
bool Level::isSuccess() const {
    for (int i = 0; i < targetCount; ++i)
        if (remainingTargets[i].count > 0) return false;
    return true;
}

bool Level::isEnded() const {
    // The goal bar showing this level has the moves left; without one the
    // level's own count stands in (read the instance: asking for it would
    // make a bar of no level).
    const TargetBar* bar = TargetBar::_instance;
    // Comparing the bar's level matters because a bar can exist without being initialised, with a
    // null level and 0 moves; trusting its count would end this level immediately.
    const int moves = bar && bar->level == this ? bar->moves : movesLeft;
    // `ended` finishes the level even with moves left. The test is for below 1 rather than equal
    // to 0 because the level's own count can drop under 0.
    return moves < 1 || ended;
}
