/*
 * Pins down how identifiers become pieces, pictures and effects, and how the factory pools the
 * nodes it hands out. Tables list the expected class, answers, pictures and effect kind for chosen
 * identifiers, and parameterized tests run each row. The other tests drive the one shared spawner
 * directly: they fill its pools, take nodes out, hand them back and count live objects. Ownership
 * runs through them: a spawned piece, effect or score label comes with a reference that the caller
 * must release or hand back, while decorations are left to the autorelease pool. Picture frames
 * are registered before a fixture test and the spawner's pools are emptied after it, so pool
 * counts start from zero.
 */
#include "game/pieces/SpawnManager.h"

#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/hud/EffectNode.h"
#include "game/pieces/AddFiveCandySprite.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CakePieceCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/ColorCandySprite.h"
#include "game/pieces/DropCandySprite.h"
#include "game/pieces/EggCandySprite.h"
#include "game/pieces/FiveCandySprite.h"
#include "game/pieces/FlowerPotCandySprite.h"
#include "game/pieces/FlyCandySprite.h"
#include "game/pieces/FootClothCandySprite.h"
#include "game/pieces/FrozenCandySprite.h"
#include "game/pieces/GhostCandySprite.h"
#include "game/pieces/HVCandySprite.h"
#include "game/pieces/HardStoneCandySprite.h"
#include "game/pieces/JellyCandySprite.h"
#include "game/pieces/MagicPotCandySprite.h"
#include "game/pieces/MagicPotFlyCandySprite.h"
#include "game/pieces/MoveOilCandySprite.h"
#include "game/pieces/MoveStoneCandySprite.h"
#include "game/pieces/OilCandySprite.h"
#include "game/pieces/ScoopCandySprite.h"
#include "game/pieces/StoneOilCandySprite.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/pieces/WiredCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

namespace {

using game_test::registerPieceFrames;

// Spawns a piece and releases the caller's reference when the test ends.
class Spawned {
public:
    // Takes a plain int, so loops and tables can pass numbers that belong to no listed piece, such
    // as -5.
    explicit Spawned(int id)
        : piece_(SpawnManager::getInstance()->spawnCandySprite(static_cast<CandyAndTargetID>(id),
                                                               nullptr, 0)) {}
    // The release gives up the caller's reference, then the drain drops what building the piece
    // left in the autorelease pool. The drain empties the whole current pool, so a test must not
    // keep a bare pointer to some other autoreleased object past the end of a Spawned.
    ~Spawned() {
        piece_->release();
        engine::AutoreleasePool::current().drain();
    }
    CandySprite* operator->() const { return piece_; }
    CandySprite* get() const { return piece_; }

private:
    // Holds the one reference that came with the spawn. The destructor gives it up once, so a
    // Spawned must stay the single owner and not be copied.
    CandySprite* piece_;
};

class PiecesTest : public ::testing::Test {
protected:
    void SetUp() override { registerPieceFrames(); }
    // The spawner outlives each test. Without this, nodes pooled by one test would be counted by
    // the next, for example where kind 5 is expected to have an empty pool.
    void TearDown() override { SpawnManager::getInstance()->clear(); }
};

// ---- the class of every identifier ----

struct ClassRange {
    // Both ends belong to the range: {11, 16} covers six identifiers.
    int lo, hi;
    // A type_index can be stored and compared by value, which a type_info cannot because it is not
    // copyable.
    std::type_index type;
};

// The ranges do not overlap, so their order has no effect on a lookup. Identifiers between them
// are left out on purpose: 140 and 141 come just before the range starting at 142 and are expected
// to be plain colour pieces.
const std::vector<ClassRange>& classRanges() {
    static const std::vector<ClassRange> ranges = {
        {11, 16, typeid(HVCandySprite)},          {21, 26, typeid(HVCandySprite)},
        {31, 36, typeid(BombCandySprite)},        {41, 46, typeid(EggCandySprite)},
        {51, 56, typeid(FlyCandySprite)},         {61, 66, typeid(TimebombCandySprite)},
        {71, 76, typeid(ScoopCandySprite)},       {91, 95, typeid(FlowerPotCandySprite)},
        {101, 104, typeid(HardStoneCandySprite)}, {111, 115, typeid(MoveStoneCandySprite)},
        {121, 121, typeid(StoneOilCandySprite)},  {122, 123, typeid(FrozenCandySprite)},
        {124, 125, typeid(DropCandySprite)},      {126, 126, typeid(FootClothCandySprite)},
        {127, 128, typeid(JellyCandySprite)},     {129, 130, typeid(WiredCandySprite)},
        {131, 132, typeid(OilCandySprite)},       {133, 134, typeid(MoveOilCandySprite)},
        {135, 135, typeid(FiveCandySprite)},      {136, 139, typeid(BearCandySprite)},
        {142, 151, typeid(CakePieceCandySprite)}, {152, 152, typeid(GhostCandySprite)},
        {153, 153, typeid(MagicPotCandySprite)},  {154, 154, typeid(MagicPotFlyCandySprite)},
        {201, 206, typeid(AddFiveCandySprite)},
    };
    return ranges;
}

std::type_index expectedClass(int id) {
    for (const ClassRange& range : classRanges())
        if (id >= range.lo && id <= range.hi) return range.type;
    // Whatever no range claims is expected as a plain colour piece: the colours 1 to 6, gaps such
    // as 7 or 83, and numbers outside the table such as -5 or 260.
    return typeid(ColorCandySprite);
}

TEST_F(PiecesTest, EveryIdentifierIsBuiltAsItsClass) {
    // Starts below the lowest range and ends above the highest, so the gaps and both outer sides
    // are tried along with the listed classes.
    for (int id = -5; id <= 260; ++id) {
        Spawned piece(id);
        // Applied to the object and not the pointer, typeid gives the exact class at run time. A
        // dynamic_cast would also accept a class derived from the expected one.
        EXPECT_EQ(std::type_index(typeid(*piece.get())), expectedClass(id)) << "id " << id;
        // The number is kept as given even when the piece falls back to the plain class.
        EXPECT_EQ(piece->type, id);
        EXPECT_FALSE(piece->isFixed()) << "id " << id;
        EXPECT_EQ(piece->getParent(), nullptr);
        EXPECT_EQ(piece->cell, nullptr);
        EXPECT_TRUE(piece->isVisible());
        EXPECT_EQ(piece->getRotation(), 0);
    }
}

TEST_F(PiecesTest, SpawnedPieceHoldsOneReferenceForTheCaller) {
    // Baseline for the leak check at the end: once the piece is released, the count must be back
    // here, so any object built along with the piece has to go too.
    const int64_t before = engine::Ref::liveObjects();
    CandySprite* piece = SpawnManager::getInstance()->spawnCandySprite(NormalRed, nullptr, 0);
    // Drops references still waiting in the autorelease pool, so the count that follows shows the
    // caller's alone.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(piece->getReferenceCount(), 1u);
    piece->release();
    EXPECT_EQ(engine::Ref::liveObjects(), before);
}

// ---- capabilities ----

struct CapabilityCase {
    int id;
    // Rows are filled by position, in this order. The row {126, false, true, true, false, true}
    // thus means: not hit by neighbours, explodable, movable, no effect on neighbours, hit by
    // special items.
    bool byNeighbor, explodable, movable, effective, bySpecial;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CapabilityTest : public PiecesTest, public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P(CapabilityTest, AnswersAsItsClass) {
    const CapabilityCase& c = GetParam();
    Spawned piece(c.id);
    EXPECT_EQ(piece->isExplodableByNeighbor(), c.byNeighbor);
    // No column for this one, as the answer is the same for all rows.
    EXPECT_FALSE(piece->isFixed());
    EXPECT_EQ(piece->isExplodable(), c.explodable);
    EXPECT_EQ(piece->isMovable(), c.movable);
    EXPECT_EQ(piece->isEffectiveToNeighbors(), c.effective);
    EXPECT_EQ(piece->isExplodableBySpecialItem(), c.bySpecial);
}

// One identifier of each class, with the answers listed for it.
INSTANTIATE_TEST_SUITE_P(Classes, CapabilityTest,
                         ::testing::Values(CapabilityCase{1, false, true, true, true, true},
                                           CapabilityCase{7, false, true, true, true, true},
                                           CapabilityCase{14, false, true, true, true, true},
                                           CapabilityCase{23, false, true, true, true, true},
                                           CapabilityCase{33, false, true, true, true, true},
                                           CapabilityCase{42, false, true, true, true, true},
                                           CapabilityCase{55, false, true, true, true, true},
                                           CapabilityCase{61, false, true, true, true, true},
                                           CapabilityCase{135, false, true, true, true, true},
                                           CapabilityCase{203, false, true, true, true, true},
                                           CapabilityCase{72, true, false, false, false, true},
                                           CapabilityCase{93, true, true, false, false, true},
                                           CapabilityCase{101, true, false, false, false, true},
                                           CapabilityCase{104, false, false, false, false, true},
                                           CapabilityCase{112, true, true, true, false, true},
                                           CapabilityCase{121, true, true, false, false, true},
                                           CapabilityCase{123, true, false, false, false, true},
                                           CapabilityCase{124, false, false, true, false, false},
                                           CapabilityCase{126, false, true, true, false, true},
                                           CapabilityCase{128, true, false, false, false, true},
                                           CapabilityCase{129, true, false, false, false, true},
                                           CapabilityCase{132, true, false, false, false, true},
                                           CapabilityCase{134, true, false, false, false, true},
                                           CapabilityCase{137, false, true, true, false, true},
                                           CapabilityCase{145, true, false, false, false, true},
                                           CapabilityCase{140, false, true, true, true, true},
                                           CapabilityCase{152, false, false, true, false, false},
                                           CapabilityCase{153, true, false, false, false, true},
                                           CapabilityCase{154, false, true, true, false, true}),
                         [](const auto& info) { return "id" + std::to_string(info.param.id); });

// The same object is retyped in place, so the answer has to follow its current type and not the
// identifier it was spawned with.
TEST_F(PiecesTest, HardStoneTakesNeighbourHitsOnlyOnItsLastLayer) {
    Spawned stone(HardStone4);
    EXPECT_FALSE(stone->isExplodableByNeighbor());
    stone->setType(HardStone2, false);
    EXPECT_FALSE(stone->isExplodableByNeighbor());
    stone->setType(HardStone1, false);
    EXPECT_TRUE(stone->isExplodableByNeighbor());
}

// ---- fields at construction ----

TEST_F(PiecesTest, ConstructionSetsTheListedDefaults) {
    Spawned plain(NormalGreen);
    EXPECT_EQ(plain->host, plain.get());
    EXPECT_EQ(plain->explosionAnimType, NormalExplosion);
    EXPECT_TRUE(plain->justGenerated());
    EXPECT_EQ(plain->state, CandySprite::Idle);
    EXPECT_EQ(plain->cover, nullptr);
    EXPECT_EQ(plain->coverCount, 0);
    EXPECT_EQ(plain->movePath, nullptr);
    // One check for four flags: it fails if any of them is set, but the message will not tell
    // which.
    EXPECT_FALSE(plain->reserved || plain->leaving || plain->moving || plain->sourceReserved);

    // One piece for each class with fields of its own. The static casts below rely on these
    // identifiers being built as the classes in the range table; if that mapping changes, the
    // casts are no longer valid.
    Spawned bomb(BombBlue), fly(FlyRed), rainbow(Rainbow), cake(CakeLeftTop3), bear(Bear2),
        timebomb(TimebombGreen), scoop(ScoopOrange), pot(MagicPot);
    EXPECT_EQ(static_cast<BombCandySprite*>(bomb.get())->blastsLeft, 2);
    EXPECT_EQ(static_cast<FlyCandySprite*>(fly.get())->flyCount, 1);
    EXPECT_EQ(static_cast<FiveCandySprite*>(rainbow.get())->chosenColor, 0);
    // The piece whose name ends in 3 starts with 2 layers left, not 3.
    EXPECT_EQ(static_cast<CakePieceCandySprite*>(cake.get())->layersLeft, 2);
    EXPECT_EQ(static_cast<BearCandySprite*>(bear.get())->coveredCells.capacity(), 20);
    EXPECT_EQ(static_cast<TimebombCandySprite*>(timebomb.get())->timeLeft, 0);
    EXPECT_EQ(static_cast<TimebombCandySprite*>(timebomb.get())->timeLabel, nullptr);
    EXPECT_EQ(static_cast<ScoopCandySprite*>(scoop.get())->hitCount, 0);
    EXPECT_EQ(static_cast<MagicPotCandySprite*>(pot.get())->fliesLeft, 0);
}

// decTime answers whether time is left after the step: from 2 it goes to 1 and says true, from 1
// to 0 and says false, and at 0 it stays and says false again.
TEST_F(PiecesTest, TimebombCountsDownToZeroAndStaysThere) {
    Spawned spawned(TimebombRed);
    auto* bomb = static_cast<TimebombCandySprite*>(spawned.get());
    bomb->setTime(2);
    EXPECT_FALSE(bomb->isTimeOver());
    EXPECT_TRUE(bomb->decTime());
    EXPECT_EQ(bomb->timeLeft, 1);
    EXPECT_FALSE(bomb->decTime());
    EXPECT_EQ(bomb->timeLeft, 0);
    EXPECT_TRUE(bomb->isTimeOver());
    EXPECT_FALSE(bomb->decTime());
    EXPECT_EQ(bomb->timeLeft, 0);
}

// The count is clamped at both ends: 3 is kept, 99 becomes 4 and -2 becomes 0.
TEST_F(PiecesTest, MagicPotKeepsAtMostFourFlies) {
    Spawned spawned(MagicPot);
    auto* pot = static_cast<MagicPotCandySprite*>(spawned.get());
    pot->setCount(3);
    EXPECT_EQ(pot->fliesLeft, 3);
    pot->setCount(99);  // a level's piece value can say anything
    EXPECT_EQ(pot->fliesLeft, 4);
    pot->setCount(-2);
    EXPECT_EQ(pot->fliesLeft, 0);
}

// ---- pictures ----

struct PictureCase {
    int id;
    const char* board;  // entry of the piece picture table
    const char* goal;   // entry of the goal icon table
};

// Only looks up two tables and builds no piece, so it needs neither the registered frames nor the
// spawner cleanup of the other fixture.
class PictureTableTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTableTest, EntryAsListed) {
    const PictureCase& c = GetParam();
    // EXPECT_STREQ tells a null pointer from an empty string, so an identifier without a picture
    // must yield "" and not null.
    EXPECT_STREQ(candyPictureOf(c.id), c.board);
    EXPECT_STREQ(targetPictureOf(c.id), c.goal);
}

// A macro because the compiler joins adjacent string literals, which it could not do with a named
// constant. It is undefined after its last use below.
#define TEX "images/plist/tex_symbol/"
// The two columns often agree, but can differ where the board entry is a layout: 61 has a .csb for
// the board and candy_7_1.png as goal, while 31 names its layout in both. Numbers such as 7, 105,
// 163, -1 and 201 have no picture in either table.
INSTANTIATE_TEST_SUITE_P(
    Rows, PictureTableTest,
    ::testing::Values(
        PictureCase{0, TEX "transparent_candy_sprite.png", TEX "transparent_candy_sprite.png"},
        PictureCase{1, TEX "candy_1_1.png", TEX "candy_1_1.png"},
        PictureCase{6, TEX "candy_1_6.png", TEX "candy_1_6.png"}, PictureCase{7, "", ""},
        PictureCase{10, "", ""}, PictureCase{13, TEX "candy_2_3.png", TEX "candy_2_3.png"},
        PictureCase{26, TEX "candy_3_6.png", TEX "candy_3_6.png"},
        PictureCase{31, "effect/Candy_init_bomb_red.csb", "effect/Candy_init_bomb_red.csb"},
        PictureCase{36, "effect/Candy_init_bomb_orange.csb", "effect/Candy_init_bomb_orange.csb"},
        PictureCase{44, TEX "candy_5_4.png", TEX "candy_5_4.png"},
        PictureCase{52, TEX "candy_6_2_0.png", TEX "candy_6_2_0.png"},
        PictureCase{61, "effect/Candy_Init_TimeBomb.csb", TEX "candy_7_1.png"},
        PictureCase{66, "effect/Candy_Init_TimeBomb.csb", TEX "candy_7_6.png"},
        PictureCase{71, "effect/Candy_init_scope_red_", TEX "Candy_init_scope_red_1.png"},
        PictureCase{75, "effect/Candy_init_scope_purple_", TEX "Candy_init_scope_purple_1.png"},
        PictureCase{83, TEX "Candy_init_scope_blue_2.png", TEX "Candy_init_scope_blue_2.png"},
        PictureCase{90, "", ""}, PictureCase{95, TEX "stone5.png", TEX "stone5.png"},
        PictureCase{101, TEX "hardstone1.png", TEX "hardstone1.png"}, PictureCase{105, "", ""},
        PictureCase{113, TEX "move_stone3.png", TEX "move_stone3.png"},
        PictureCase{121, TEX "stone_oil.png", TEX "stone_oil.png"},
        PictureCase{123, TEX "chocolate2.png", TEX "chocolate2.png"},
        PictureCase{124, "effect/Candy_init_dropCandy1.csb", TEX "drop1.png"},
        PictureCase{125, "effect/Candy_init_dropCandy2.csb", TEX "drop2.png"},
        PictureCase{126, "effect/Candy_init_footCloth.csb", TEX "footcloth.png"},
        PictureCase{128, TEX "jelly2.png", TEX "jelly2.png"},
        PictureCase{129, TEX "lock1.png", TEX "lock1.png"},
        PictureCase{132, TEX "oil2.png", TEX "oil2.png"},
        PictureCase{133, TEX "moveoil1.png", TEX "moveoil1.png"},
        PictureCase{135, TEX "target_same.png", TEX "target_same.png"},
        PictureCase{139, TEX "jellybear.png", TEX "jellybear.png"},
        PictureCase{140, TEX "cake_left_bottom1.png", TEX "cake_left_bottom1.png"},
        PictureCase{145, TEX "cake_left_top3.png", TEX "cake_left_top3.png"},
        PictureCase{147, TEX "cake_right_bottom2.png", TEX "cake_right_bottom2.png"},
        PictureCase{151, TEX "cake_right_top3.png", TEX "cake_right_top3.png"},
        PictureCase{152, "effect/Candy_init_ghost.csb", "effect/Candy_init_ghost.csb"},
        PictureCase{154, "effect/Candy_init_magicPotFly.csb", "effect/Candy_init_magicPotFly.csb"},
        PictureCase{155, TEX "target_bear.png", TEX "target_bear.png"},
        PictureCase{158, TEX "target_stone_10.png", TEX "target_stone_10.png"},
        PictureCase{160, TEX "target_same.png", TEX "target_same.png"},
        PictureCase{161, TEX "target_firefly.png", TEX "target_firefly.png"},
        PictureCase{162, "", ""}, PictureCase{163, "", ""}, PictureCase{-1, "", ""},
        PictureCase{201, "", ""}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "id-1" would be refused.
        // Names must also be unique, so a second negative row would need a name of its own.
        return info.param.id < 0 ? std::string("minus") : "id" + std::to_string(info.param.id);
    });

TEST_F(PiecesTest, PiecesShowTheirPictures) {
    // Three neighbouring cake identifiers on both sides of a class boundary: the first two are
    // plain colour pieces, the third is a cake piece.
    Spawned cake140(CakeLeftBottom1), cake141(CakeLeftBottom2), cake142(CakeLeftBottom3);
    EXPECT_TRUE(dynamic_cast<ColorCandySprite*>(cake140.get()));
    EXPECT_TRUE(dynamic_cast<ColorCandySprite*>(cake141.get()));
    EXPECT_TRUE(dynamic_cast<CakePieceCandySprite*>(cake142.get()));
    EXPECT_EQ(cake140->getPictureName(), TEX "cake_left_bottom1.png");
    EXPECT_EQ(cake141->getPictureName(), TEX "cake_left_bottom2.png");

    // An empty table entry leaves the piece without a sprite frame, but it is still built.
    Spawned seven(7);
    EXPECT_EQ(seven->getPictureName(), "");
    EXPECT_EQ(seven->getSpriteFrame(), nullptr);

    Spawned plain(NormalPurple);
    EXPECT_EQ(plain->getPictureName(), TEX "candy_1_5.png");
    EXPECT_EQ(plain->getChildrenCount(), 0u);

    // An animated entry: the transparent picture with the layout centred on it.
    Spawned bomb(BombYellow);
    EXPECT_EQ(bomb->getPictureName(), TEX "transparent_candy_sprite.png");
    ASSERT_EQ(bomb->getChildrenCount(), 1u);
    EXPECT_EQ(bomb->getChildren()[0]->getName(), "effect/Candy_init_bomb_yellow.csb");
    // A child's position counts from the corner of its parent, so (64, 64) is the middle of a 128
    // by 128 picture.
    EXPECT_EQ(bomb->getChildren()[0]->getPosition(), engine::Vec2(64, 64));
}

TEST_F(PiecesTest, PictureWithBackgroundPutsThePieceOnTheBackgroundFrame) {
    Spawned piece(HLineGreen);
    // With true, the piece's own sprite takes the background picture and the piece's picture moves
    // to a child. The child must show the new type, candy_3_4, and nothing of the type it was
    // spawned with.
    piece->setType(VLineGreen, true);
    EXPECT_EQ(piece->getPictureName(), "images/plist/candy/candy_bg_01.png");
    ASSERT_EQ(piece->getChildrenCount(), 1u);
    auto* front = dynamic_cast<engine::Sprite*>(piece->getChildren()[0]);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getPictureName(), TEX "candy_3_4.png");
    // Back to the plain picture: the old children go.
    piece->setType(VLineGreen, false);
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    EXPECT_EQ(piece->getPictureName(), TEX "candy_3_4.png");
}
#undef TEX

// ---- effect pools ----

struct EffectCase {
    int animation;
    int id;
    int kind;  // 0: none
};

class ExplosionEffectTest : public PiecesTest, public ::testing::WithParamInterface<EffectCase> {};

// Asks twice: the mapping alone, then a real spawn, which must give a node of that kind or null
// for kind 0.
TEST_P(ExplosionEffectTest, ChoosesTheListedKind) {
    const EffectCase& c = GetParam();
    EXPECT_EQ(SpawnManager::explosionEffectKind(c.animation, c.id), c.kind);
    EffectNode* node = SpawnManager::getInstance()->spawnCandyExplosionEffect(
        static_cast<ExplosionAnimType>(c.animation), static_cast<CandyAndTargetID>(c.id));
    if (c.kind == 0) {
        EXPECT_EQ(node, nullptr);
    } else {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind, c.kind);
        // The node is the caller's and is not handed back to the pool, so it is released here.
        node->release();
    }
}

// For animation 1 the identifier decides. Plain colours share kind 1; 11 to 16 map to 7 to 12
// (identifier minus 4) and 21 to 26 to 13 to 18 (minus 8), while 41, 46, 53 and 75 give their last
// digit. The rows for animations 12, 13, 14, 16 and 18 give kind 1, and 17 gives 25.
INSTANTIATE_TEST_SUITE_P(
    Mapping, ExplosionEffectTest,
    ::testing::Values(
        EffectCase{1, 1, 1}, EffectCase{1, 6, 1}, EffectCase{1, 7, 0}, EffectCase{1, 11, 7},
        EffectCase{1, 16, 12}, EffectCase{1, 21, 13}, EffectCase{1, 26, 18}, EffectCase{1, 33, 19},
        EffectCase{1, 41, 1}, EffectCase{1, 46, 6}, EffectCase{1, 53, 3}, EffectCase{1, 64, 19},
        EffectCase{1, 75, 5}, EffectCase{1, 82, 0}, EffectCase{1, 93, 1}, EffectCase{1, 105, 1},
        EffectCase{1, 113, 1}, EffectCase{1, 122, 1}, EffectCase{1, 124, 0}, EffectCase{1, 126, 0},
        EffectCase{1, 131, 1}, EffectCase{1, 135, 21}, EffectCase{1, 137, 0},
        EffectCase{1, 140, 45}, EffectCase{1, 151, 45}, EffectCase{1, 152, 19},
        EffectCase{1, 153, 0}, EffectCase{1, 155, 0}, EffectCase{1, 201, 0}, EffectCase{12, 0, 1},
        EffectCase{13, 50, 1}, EffectCase{14, 1, 1}, EffectCase{16, 1, 1}, EffectCase{18, 1, 1},
        EffectCase{17, 0, 25}, EffectCase{15, 1, 0}, EffectCase{0, 1, 0}, EffectCase{2, 1, 0}),
    [](const auto& info) {
        return "anim" + std::to_string(info.param.animation) + "id" + std::to_string(info.param.id);
    });

TEST_F(PiecesTest, PreloadFillsEveryPoolToItsSize) {
    SpawnManager* spawner = SpawnManager::getInstance();
    spawner->preloadResources();
    // Pairs of kind and expected count. The kinds with 0 are not filled ahead, so their first node
    // has to be built on demand.
    const std::vector<std::pair<int, int>> sizes = {
        {1, 300}, {37, 30}, {2, 30},  {3, 30}, {4, 20}, {43, 50}, {44, 50}, {45, 8},
        {46, 50}, {47, 50}, {19, 15}, {5, 0},  {20, 0}, {48, 0},  {51, 0},
    };
    for (auto [kind, count] : sizes) EXPECT_EQ(spawner->effectPoolCount(kind), count) << kind;
    for (int kind = 7; kind <= 18; ++kind) EXPECT_EQ(spawner->effectPoolCount(kind), 15) << kind;
    EXPECT_EQ(spawner->scoreLabelPoolCount(), 8);
    // A second call finds the pools full.
    spawner->preloadResources();
    EXPECT_EQ(spawner->effectPoolCount(1), 300);
}

TEST_F(PiecesTest, KindOnePoolServesThreeHundredBeforeBuilding) {
    SpawnManager* spawner = SpawnManager::getInstance();
    spawner->preloadResources();
    // Copies the pointers before anything is taken, as the pool is empty by the time the order is
    // compared.
    std::vector<EffectNode*> pooled(spawner->effectPools[1].begin(), spawner->effectPools[1].end());
    std::vector<EffectNode*> taken;
    for (int i = 0; i < 300; ++i) taken.push_back(spawner->spawnEffect(1));
    EXPECT_EQ(spawner->effectPoolCount(1), 0);
    // Taken from the end: the last pooled node comes first.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(taken[i], pooled[299 - i]);
    // With the pool empty, the spawner builds a node instead of failing.
    EffectNode* fresh = spawner->spawnEffect(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(std::find(pooled.begin(), pooled.end(), fresh), pooled.end());
    EXPECT_EQ(fresh->kind, 1);
    EXPECT_EQ(fresh->getReferenceCount(), 2u);  // the caller's and the autorelease pool's
    for (EffectNode* node : taken) spawner->returnEffect(node);
    spawner->returnEffect(fresh);
    // The preload size is no upper limit: the extra node is kept as well, 300 + 1.
    EXPECT_EQ(spawner->effectPoolCount(1), 301);
    // 14 steps give 64 + 224 = 288, too few for 301 nodes, and the 15th gives 304.
    EXPECT_EQ(spawner->effectPools[1].capacity(), 64 + 16 * 15);  // grown by 16 at a time
}

TEST_F(PiecesTest, ReturnedEffectStopsItsActionsAndBadNodesAreIgnored) {
    SpawnManager* spawner = SpawnManager::getInstance();
    // 0 and 52 lie just outside the kinds that can be spawned; both give null instead of a node.
    EXPECT_EQ(spawner->spawnEffect(0), nullptr);
    EXPECT_EQ(spawner->spawnEffect(52), nullptr);
    EXPECT_EQ(spawner->createEffect(-1, true), nullptr);
    spawner->returnEffect(nullptr);

    EffectNode* node = spawner->spawnEffect(3);
    node->runAction(engine::DelayTime::create(5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Handing back must stop the five-second delay, or the next user of the node would inherit a
    // running action.
    spawner->returnEffect(node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(spawner->effectPoolCount(3), 1);
    EXPECT_EQ(spawner->spawnEffect(3), node);
    // The kind selects the pool a node goes back to, so a number without a pool leaves the node
    // with the caller, who releases it below.
    node->kind = 60;  // not a kind: not taken back
    spawner->returnEffect(node);
    EXPECT_EQ(spawner->effectPoolCount(3), 0);
    node->release();
}

// The identifier 99 belongs to no listed class and still gives kind 48. That kind is not
// preloaded, so the node is built here.
TEST_F(PiecesTest, ConversionEffectIsAlwaysKind48) {
    EffectNode* node = SpawnManager::getInstance()->spawnCandyConversionEffect(ToBomb, 99);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, 48);
    node->release();
}

TEST_F(PiecesTest, RePrepareTopsUpToHalfTheTarget) {
    SpawnManager* spawner = SpawnManager::getInstance();
    // Puts new nodes straight into a pool until it holds the wanted count, to set up a partly used
    // pool without a preload.
    auto fill = [spawner](int kind, int count) {
        while (spawner->effectPoolCount(kind) < count)
            spawner->effectPools[kind].add(spawner->createEffect(kind, true));
    };
    fill(1, 10);
    spawner->rePrepareResources();
    // Half of the preload size: 300 / 2 = 150 for kind 1 and 50 / 2 = 25 for kind 44, whether the
    // pool held 10 nodes or none.
    EXPECT_EQ(spawner->effectPoolCount(1), 150);
    EXPECT_EQ(spawner->effectPoolCount(44), 25);
    spawner->clear();
    fill(1, 200);
    fill(44, 49);
    spawner->rePrepareResources();
    // Pools already above half are neither filled further nor cut back: 200 stays 200, and 49
    // stays one short of the full 50.
    EXPECT_EQ(spawner->effectPoolCount(1), 200);
    EXPECT_EQ(spawner->effectPoolCount(44), 49);
}

TEST_F(PiecesTest, ClearReleasesEveryPooledObject) {
    SpawnManager* spawner = SpawnManager::getInstance();
    // Objects left over from earlier work must go before the baseline is taken, or their later
    // release would lower the count and hide a leak.
    engine::AutoreleasePool::current().drain();
    const int64_t before = engine::Ref::liveObjects();
    spawner->preloadResources();
    engine::AutoreleasePool::current().drain();
    // The preload sizes add up to 813 effects, and 8 score labels make 821 objects, so more than
    // 800 must be alive here.
    EXPECT_GT(engine::Ref::liveObjects(), before + 800);
    spawner->clear();
    EXPECT_EQ(engine::Ref::liveObjects(), before);
    EXPECT_EQ(spawner->effectPoolCount(1), 0);
    EXPECT_EQ(spawner->scoreLabelPoolCount(), 0);
}

// ---- score labels ----

TEST_F(PiecesTest, ScoreLabelsComeFromThePoolWithTheirNewText) {
    SpawnManager* spawner = SpawnManager::getInstance();
    engine::Label* made = spawner->createScoreLabel(40);
    EXPECT_EQ(made->getString(), "40");
    EXPECT_EQ(made->getFontFile(), "Font/fnt_commen.fnt");
    EXPECT_TRUE(made->isBitmapFont());
    // 0.33 has no exact binary form, hence the comparison with a small tolerance.
    EXPECT_FLOAT_EQ(made->getScale(), 0.33f);
    // Changed on purpose before the label goes back: the next spawn must restore full opacity as
    // well as set the new text.
    made->setOpacity(10);
    spawner->returnScoreLabel(made);
    EXPECT_EQ(spawner->scoreLabelPoolCount(), 1);

    engine::Label* again = spawner->spawnScoreLabel(-120);
    EXPECT_EQ(again, made);
    EXPECT_EQ(again->getString(), "-120");
    EXPECT_EQ(again->getOpacity(), 255);
    // The pool's one label is in use, so this one has to be newly built.
    engine::Label* fresh = spawner->spawnScoreLabel(7);
    EXPECT_NE(fresh, made);
    EXPECT_EQ(fresh->getString(), "7");
    again->release();
    fresh->release();
}

// ---- decoration ----

TEST_F(PiecesTest, AnimationSpritesByType) {
    SpawnManager* spawner = SpawnManager::getInstance();
    // Types run from 1 to 19; anything below or above gives null.
    for (int type : {-3, 0, 20, 100}) EXPECT_EQ(spawner->createAnimationSprite(type), nullptr);
    const std::vector<std::pair<int, const char*>> files = {
        {1, "effect/efx_dropBox.csb"},         {6, "effect/Candy_init_hole.csb"},
        {8, "effect/efx_booster_charge.csb"},  {9, "effect/efx_die_fly_red.csb"},
        {14, "effect/efx_die_fly_orange.csb"}, {17, "effect/efx_charging_node_making.csb"},
        {19, "effect/efx_clickbutton.csb"},
    };
    for (auto [type, file] : files) {
        engine::Node* node = spawner->createAnimationSprite(type);
        ASSERT_NE(node, nullptr) << type;
        EXPECT_EQ(node->getName(), file);
        // The node comes unattached, so the caller has to add it to a parent.
        EXPECT_EQ(node->getParent(), nullptr);
    }
    for (int type = 1; type <= 19; ++type) EXPECT_NE(spawner->createAnimationSprite(type), nullptr);
    // These nodes are autoreleased and the test never releases them itself; the drain frees them.
    engine::AutoreleasePool::current().drain();
}

// The flying sprites of the fly pieces carry the fly of their colour,
// beating its wings through its frames.
TEST_F(PiecesTest, AFlightSpriteShowsTheFlyOfItsColour) {
    engine::HeadlessHarness harness;
    SpawnManager* spawner = SpawnManager::getInstance();
    for (int colour = 1; colour <= 6; ++colour) {
        SCOPED_TRACE(colour);
        const std::string frame0 =
            "images/plist/tex_symbol/candy_6_" + std::to_string(colour) + "_0.png";
        const std::string frame1 =
            "images/plist/tex_symbol/candy_6_" + std::to_string(colour) + "_1.png";
        // Adds the second wing picture by hand, so the animation has a frame to change to.
        engine::SpriteFrameCache::shared().addSpriteFrame(
            engine::SpriteFrame::create("test-sheet.png", engine::Rect(0, 0, 128, 128), false, {},
                                        engine::Size(128, 128)),
            frame1);
        // Types 9 to 14 are the flights, so colour 1 asks for 9 (red) and colour 6 for 14
        // (orange). The RefPtr keeps the autoreleased node alive while the frames run.
        engine::RefPtr<engine::Node> flight = spawner->createAnimationSprite(8 + colour);
        auto* fly = dynamic_cast<engine::Sprite*>(flight->getChildByName("fly"));
        ASSERT_NE(fly, nullptr);
        EXPECT_EQ(fly->getPictureName(), frame0);
        // The flight must show the same picture as the fly piece of its colour. Less 1 because
        // colours count from 1: colour 1 gives the entry of FlyRed itself.
        EXPECT_EQ(fly->getPictureName(), szCandySpriteNames[FlyRed - 1 + colour]);
        auto* scene = engine::Scene::create();
        scene->addChild(flight.get());
        // Actions advance only on nodes in the running scene, so the flight has to be put on one
        // before frames are run.
        engine::Director::getInstance().runWithScene(scene);
        harness.runFrames(4);  // past the first beat
        EXPECT_EQ(fly->getPictureName(), frame1);
        // Ends the running scene, so the next colour starts with a fresh one.
        engine::Director::getInstance().reset();
    }
    // Other decorations carry no fly.
    EXPECT_EQ(spawner->createAnimationSprite(8)->getChildByName("fly"), nullptr);
    engine::AutoreleasePool::current().drain();
}

}  // namespace
