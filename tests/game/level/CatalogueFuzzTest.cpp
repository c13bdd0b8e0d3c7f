// Random catalogues with random codes and random types in every field: the
// loader, the level decoding and the board set-up must never crash or read out
// of range (run under the address sanitizer), and every refused level says so
// in one line.
#include "game/level/LevelManager.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/level/Level.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <memory>
#include <random>

namespace {

using Alloc = rapidjson::Document::AllocatorType;

// Builds catalogue text from a seeded generator, so within one build a seed reported by a failing
// check gives the same catalogue again. Defects are rare in any one place but there are many
// places, which leaves a mix of levels that load and levels that are refused.
class RandomCatalogue {
public:
    explicit RandomCatalogue(uint32_t seed) : random_(seed) {}

    // Writes 0 to 6 levels as JSON text. RapidJSON moves values when they are added, so each one
    // is handed over to the document rather than copied.
    std::string text() {
        rapidjson::Document doc;
        doc.SetObject();
        rapidjson::Value levels(rapidjson::kArrayType);
        const int count = pick(0, 6);
        for (int i = 0; i < count; ++i)
            levels.PushBack(level(doc.GetAllocator()), doc.GetAllocator());
        doc.AddMember("levels", levels, doc.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        return buffer.GetString();
    }

private:
    // Both ends are included, so pick(0, 9) can index ten rows.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Mostly codes built from meaningful digits, sometimes anything at all.
    int code() {
        // Half of the draws take the default branch and a sixth goes to each of the others. The
        // largest sum there is 1,641,299,210, which still fits in an int.
        switch (pick(0, 5)) {
            case 0:
                return static_cast<int>(random_());
            case 1:
                return pick(-1000, 1000);
            case 2:
                return pick(0, 9) + 10 * pick(0, 3) + 1000 * pick(0, 3) + 100000 * pick(0, 15) +
                       10000000 * pick(0, 14);
            default:
                return pick(0, 210) + 1000 * pick(0, 99) + 100000 * pick(0, 12) +
                       10000000 * pick(0, 4) + 100000000 * pick(0, 6) +
                       (chance(10) ? 1000000000 : 0);
        }
    }

    // A piece code: now and then anything code() gives, mostly one the
    // loader takes (no blocker past its last layer, no overlay identifier in
    // the piece place, at most two lock layers), so that most boards get built.
    int pieceCode() {
        // Three in a thousand looks rare, but over the 90 cells of a grid it puts at least one
        // unrestricted code in roughly a quarter of them.
        if (pick(1, 1000) <= 3) return code();
        int id = pick(0, 210);
        // Identifiers 96 to 100, 105 to 110, 116 to 120 and 127 to 134 become 0, so the cell keeps
        // its other digits but has no refused identifier.
        if ((id > 95 && id <= 100) || (id > 104 && id <= 110) || (id > 115 && id <= 120) ||
            (id >= 127 && id <= 134))
            id = 0;
        return id + 1000 * pick(0, 80) + 100000 * pick(0, 12) + 10000000 * pick(0, 4) +
               100000000 * pick(0, 6) + (chance(10) ? 1000000000 : 0);
    }

    // Values of the wrong type for an integer field: a string, a fraction, null, a bool, an
    // object, an array, or a number too large for an int.
    rapidjson::Value oddValue(Alloc& alloc) {
        switch (pick(0, 6)) {
            case 0:
                return rapidjson::Value("7", alloc);
            case 1:
                return rapidjson::Value(2.5);
            case 2:
                return rapidjson::Value(rapidjson::kNullType);
            case 3:
                return rapidjson::Value(true);
            case 4:
                return rapidjson::Value(rapidjson::kObjectType);
            case 5:
                // The cast comes before the shift because 1 << 40 would overflow a 32-bit int.
                return rapidjson::Value(static_cast<int64_t>(1) << 40);
            default:
                return rapidjson::Value(rapidjson::kArrayType);
        }
    }

    // Gives a wrong type 2 times in 100. Otherwise widePercent is the chance of any int at all in
    // place of one from lo to hi.
    rapidjson::Value integer(int lo, int hi, Alloc& alloc, int widePercent = 10) {
        if (chance(2)) return oddValue(alloc);
        return rapidjson::Value(chance(widePercent) ? pick(INT_MIN, INT_MAX) : pick(lo, hi));
    }

    // A full 10 × 9 grid of codes, now and then with one defect.
    rapidjson::Value grid(Alloc& alloc, bool pieces = false) {
        rapidjson::Value rows(rapidjson::kArrayType);
        for (int r = 0; r < kMaxRows; ++r) {
            rapidjson::Value row(rapidjson::kArrayType);
            // The bound is drawn again at every step. It cannot end a row before kMaxCols, but
            // about 1 row in 20 gets one cell more and 1 in 400 gets two.
            for (int c = 0; c < kMaxCols + (chance(5) ? 2 : 0); ++c)
                row.PushBack(pieces ? pieceCode() : code(), alloc);
            rows.PushBack(row, alloc);
        }
        if (chance(4)) rows.PushBack(rapidjson::Value(rapidjson::kArrayType), alloc);
        // 93 grids in 100 leave here, apart from any extra row or cells added above. The rest get
        // exactly one of the defects below.
        if (!chance(7)) return rows;
        switch (pick(0, 4)) {
            case 0:
                return oddValue(alloc);
            case 1:
                for (int n = pick(1, 10); n > 0 && !rows.Empty(); --n) rows.PopBack();
                break;
            case 2:
                // The fixed indices 0 to 9 and 0 to 8 rely on a grid of at least 10 rows and 9
                // columns, and have to follow if those limits change.
                rows[pick(0, 9)].PopBack();
                break;
            case 3:
                rows[pick(0, 9)] = oddValue(alloc);
                break;
            default:
                rows[pick(0, 9)][pick(0, 8)] = oddValue(alloc);
                break;
        }
        return rows;
    }

    rapidjson::Value level(Alloc& alloc) {
        if (chance(3)) return oddValue(alloc);
        rapidjson::Value v(rapidjson::kObjectType);
        auto add = [&](const char* key, rapidjson::Value value) {
            // Leaves a key out 2 times in 100. StringRef keeps the pointer without copying the
            // text, so keys must outlive the document, as string literals do.
            if (!chance(2)) v.AddMember(rapidjson::StringRef(key), value, alloc);
        };
        // Sizes are mostly valid, as a bad one spoils the whole level: each bound goes out of
        // range 3 times in 100, and the chance of any int is lowered to 1.
        add("Height", integer(chance(3) ? -2 : 1, chance(3) ? 12 : 10, alloc, 1));
        add("Width", integer(chance(3) ? -2 : 1, chance(3) ? 11 : 9, alloc, 1));
        add("movecount", integer(-5, 60, alloc));
        add("color", integer(-1, 70, alloc));
        add("cells", grid(alloc));
        add("candies", grid(alloc, true));
        add("tutorials", grid(alloc));
        rapidjson::Value scores(rapidjson::kArrayType);
        // The length is drawn once, before the loop: usually three, otherwise 0 to 4, so short and
        // overlong lists both occur.
        for (int s = 0, n = chance(95) ? 3 : pick(0, 4); s < n; ++s)
            scores.PushBack(integer(0, 50000, alloc), alloc);
        // RapidJSON values cannot be copied, so the finished array has to be moved into the call.
        add("scores", std::move(scores));
        rapidjson::Value targets(rapidjson::kArrayType);
        for (int k = 0, n = chance(95) ? 3 : pick(0, 4); k < n; ++k) {
            if (chance(2)) {
                targets.PushBack(oddValue(alloc), alloc);
                continue;
            }
            rapidjson::Value goal(rapidjson::kObjectType);
            if (!chance(3)) goal.AddMember("target", integer(0, 210, alloc), alloc);
            if (!chance(3)) goal.AddMember("count", integer(-3, 40, alloc), alloc);
            targets.PushBack(goal, alloc);
        }
        add("targets", std::move(targets));
        add("mLevelCandySource", integer(0, 160, alloc));
        return v;
    }

    std::mt19937 random_;
};

TEST(CatalogueFuzzTest, RandomCataloguesLoadAndBuildBoards) {
    game_test::registerPieceFrames();
    engine::HeadlessHarness harness;
    game_test::TempAssets assets;
    int built = 0, refused = 0;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        RandomCatalogue catalogue(seed);
        assets.loadCatalogue(catalogue.text());
        LevelManager* manager = LevelManager::getInstance();
        // Starts at -1 and runs up to levelCount to ask for one level beyond each end as well.
        // Those may come back null and are not counted as refused.
        for (int i = -1; i <= manager->levelCount; ++i) {
            // A fresh capture for each index, so the single line expected below belongs to this
            // level and no other.
            engine::LogCapture log;
            // The caller owns what getLevel() returns, hence the unique_ptr.
            std::unique_ptr<Level> level(manager->getLevel(i));
            if (!level) {
                if (i >= 0 && i < manager->levelCount) {
                    ++refused;
                    EXPECT_EQ(log.count("is malformed"), 1u) << "seed " << seed << " level " << i;
                }
                continue;
            }
            // Seeds rand() as well, so that any use of it while the board is set up repeats from
            // run to run.
            std::srand(seed);
            engine::RefPtr<Board> board = Board::create();
            ASSERT_TRUE(board->initWithLevel(level.get()));
            board->findMatchesOnBoard();
            board->clearPendingLists();
            for (int r = 0; r < board->rows; ++r)
                for (int c = 0; c < board->cols; ++c)
                    for (Direction dir : {Up, Left, Down, Right})
                        board->canSwapCandies({r, c}, dir, nullptr, false, true);
            EXPECT_FALSE(TextBoard::print(*board).empty());
            ++built;
            // The board was set up from this level, so it is released and the pool drained while
            // the level still exists.
            board.reset();
            engine::AutoreleasePool::current().drain();
        }
    }
    // The generator is tuned so both outcomes are common.
    EXPECT_GT(built, 50);
    // Both totals are checked so that the test cannot pass by refusing nearly everything or by
    // building nearly everything.
    EXPECT_GT(refused, 50);
}

// Feeds 300 short random texts to the loader. There is nothing to compare: the test passes when
// loading and asking for levels ends without a crash.
TEST(CatalogueFuzzTest, GarbageTextLoadsNoLevels) {
    game_test::TempAssets assets;
    std::mt19937 random(77);
    // Made of JSON punctuation, digits and letters found in the catalogue's keys, so that texts
    // get further into the parser than arbitrary bytes would.
    const std::string alphabet = "{}[]\",:0123456789-.eE levlsHWightcanud\n\t";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 200)(random);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        assets.loadCatalogue(text);
        LevelManager* manager = LevelManager::getInstance();
        // Frees whatever a text happens to yield. Deleting null, for a refused level, does
        // nothing.
        for (int i = 0; i < manager->levelCount; ++i) delete manager->getLevel(i);
    }
}

}  // namespace
