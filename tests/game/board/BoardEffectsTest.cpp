// Board effects: the layouts of the effect kinds that have one, and the three
// board operations that place an effect, play it and give it back.
#include "game/hud/EffectNode.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "game/board/Board.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/LayoutCache.h"
#include "game/pieces/SpawnManager.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

constexpr float kFrame = engine::HeadlessHarness::kFrame;

// The authored layouts of the source tree on the search path while it lives.
class SourceLayouts {
public:
    // The member initializer copies the search paths before the constructor body adds the folder,
    // so before_ holds the list as it stood without it. Swapping the two would make the destructor
    // restore a list that still has the authored layouts on it.
    SourceLayouts() : before_(engine::Files::shared().searchPaths()) {
        engine::Files::shared().addSearchPath(game_test::authoredFilesFolder(), true);
    }
    // Restores the whole list instead of taking out one folder, so a path added by other code
    // during this object's life goes too. Instances therefore have to end in the reverse order of
    // their making, which scoped locals do by themselves.
    ~SourceLayouts() { engine::Files::shared().setSearchPaths(before_); }

private:
    std::vector<std::string> before_;
};

// One row per effect kind: the file layoutOf must name, a descendant that proves the right content
// was built, and the timeline length in frames.
struct KindCase {
    int kind;
    const char* file;
    const char* child;  // a part the layout must have
    int frames;         // the timeline's length
};

// Some kinds share a file: 3 and 48, 20 and 45, 21 and 22. Their rows still have to agree on the
// frame count, because the timeline belongs to the layout. The numbers missing here (6, 28 to 30,
// 38 to 42) are the ones OnlyTheKindsTheTableLeavesEmptyHaveNoLayout expects to be empty, so a
// kind that gains a layout needs a row here and a change there.
const KindCase kKinds[] = {
    {1, "effect/efx_die_normal_candy.csb", "flash", 30},
    {2, "effect/efx_glow.csb", "glow", 30},
    {3, "effect/efx_convert_candy.csb", "ring", 12},
    {4, "effect/efx_specialExplodeBack.csb", "glow", 45},
    {5, "effect/particle_praise_glow.csb", "glow", 60},
    {7, "effect/efx_rotor_red_horizontal.csb", "beam_right", 28},
    {8, "effect/efx_rotor_yellow_horizontal.csb", "beam_right", 28},
    {9, "effect/efx_rotor_blue_horizontal.csb", "beam_right", 28},
    {10, "effect/efx_rotor_green_horizontal.csb", "beam_right", 28},
    {11, "effect/efx_rotor_purple_horizontal.csb", "beam_right", 28},
    {12, "effect/efx_rotor_orange_horizontal.csb", "beam_right", 28},
    {13, "effect/efx_rotor_red_vertical.csb", "beam_left", 28},
    {14, "effect/efx_rotor_yellow_vertical.csb", "beam_left", 28},
    {15, "effect/efx_rotor_blue_vertical.csb", "beam_left", 28},
    {16, "effect/efx_rotor_green_vertical.csb", "beam_left", 28},
    {17, "effect/efx_rotor_purple_vertical.csb", "beam_left", 28},
    {18, "effect/efx_rotor_orange_vertical.csb", "beam_left", 28},
    {19, "effect/efx_die_bomb.csb", "ring", 54},
    {20, "effect/efx_lightening.csb", "bolt", 12},
    {21, "effect/efx_lightening2.csb", "bolt1", 45},
    {22, "effect/efx_lightening2.csb", "glow", 45},
    {23, "effect/efx_die_candy_jelly_1.csb", "ring", 24},
    {24, "effect/efx_die_candy_jelly_2.csb", "ring", 24},
    {25, "effect/efx_remain_five_move.csb", "glow", 120},
    {26, "effect/efx_die_rubic_rubic_explosing.csb", "glow", 90},
    {27, "effect/efx_die_rubic_rubic_background.csb", "halo", 180},
    {31, "effect/efx_die_fly_red.csb", "glow", 24},
    {32, "effect/efx_die_fly_yellow.csb", "glow", 24},
    {33, "effect/efx_die_fly_blue.csb", "glow", 24},
    {34, "effect/efx_die_fly_green.csb", "glow", 24},
    {35, "effect/efx_die_fly_purple.csb", "glow", 24},
    {36, "effect/efx_die_fly_orange.csb", "glow", 24},
    {37, "effect/efx_die_normal_candy_back.csb", "glow", 24},
    {43, "effect/efx_rubic_candy_explosing.csb", "star", 40},
    {44, "effect/efx_rubic_explosing.csb", "flash", 36},
    {45, "effect/efx_lightening.csb", "bolt", 12},
    {46, "effect/efx_rubic_candy_bombing.csb", "ring", 90},
    {47, "effect/efx_rubic_bombing.csb", "ring", 90},
    {48, "effect/efx_convert_candy.csb", "flash", 12},
    {49, "effect/efx_booster_hammer.csb", "flash", 40},
    {50, "effect/efx_game_start.csb", "flash", 90},
    {51, "effect/efx_die_cake.csb", "flash", 60},
};

class EffectKindTest : public ::testing::TestWithParam<KindCase> {};

// Goes from the file to the running effect: the layout is usable, the kind maps to it, create
// hangs it under the node with a timeline at rest, and showEffect starts that timeline.
TEST_P(EffectKindTest, LoadsItsLayoutAndPlaysItsTimeline) {
    const KindCase& c = GetParam();
    SourceLayouts layouts;
    // Checked first and fatally, because building from an unusable file still gives a node, just
    // an empty one. The later checks would then fail without pointing at the file.
    ASSERT_TRUE(layout_cache::usable(c.file)) << c.file;
    EXPECT_STREQ(EffectNode::layoutOf(c.kind), c.file);
    engine::RefPtr<EffectNode> effect = EffectNode::create(c.kind);
    ASSERT_NE(effect->content, nullptr);
    EXPECT_EQ(effect->content->getParent(), effect.get());
    auto* part = dynamic_cast<engine::Sprite*>(effect->content->findDescendantByName(c.child));
    ASSERT_NE(part, nullptr);
    // rfind with start position 0 can match at the very beginning alone, so this is a "starts
    // with" test for the picture folder.
    EXPECT_EQ(part->getPictureName().rfind("images/plist/tex_effect/", 0), 0u);
    ASSERT_TRUE(effect->timeline);
    EXPECT_EQ(effect->timeline->getDuration(), c.frames);
    EXPECT_FALSE(effect->timeline->isPlaying());
    // Kind 45 is played looping and the other kinds once, so both values of the argument reach the
    // isLooping check below.
    effect->showEffect(c.kind == 45);
    EXPECT_TRUE(effect->timeline->isPlaying());
    EXPECT_EQ(effect->timeline->isLooping(), c.kind == 45);
}

// The kind number becomes the test's name suffix. Names have to be unique within a suite, so a
// kind may appear in kKinds once.
INSTANTIATE_TEST_SUITE_P(Kinds, EffectKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::to_string(info.param.kind); });

// Walks the full range of kinds, so a kind added without a layout fails here even if nobody gave
// it a row in kKinds. The 42 rows there and the nine numbers excepted here make 51.
TEST(EffectNodeTest, OnlyTheKindsTheTableLeavesEmptyHaveNoLayout) {
    for (int kind = EffectNode::kFirstKind; kind <= EffectNode::kLastKind; ++kind) {
        const bool empty = kind == 6 || (kind >= 28 && kind <= 30) || (kind >= 38 && kind <= 42);
        EXPECT_EQ(EffectNode::layoutOf(kind) == nullptr, empty) << "kind " << kind;
    }
    // Numbers just outside the table, 0 and 52, must give null like an empty kind and not read
    // past either end.
    EXPECT_EQ(EffectNode::layoutOf(0), nullptr);
    EXPECT_EQ(EffectNode::layoutOf(52), nullptr);
}

// ---- the fragments a burst shows ----

struct FragmentCase {
    int particleId;
    const char* picture;  // null: the emitter keeps the picture of its layout
};

// The picture numbers don't follow the colour identifiers: 2 shows f3, 3 shows f2 and 4 shows f1.
// Where a family has several layers, rows sit at its ends, such as 91 and 95 or 101 and 104, and
// 105 tests the step just past an end.
const FragmentCase kFragments[] = {
    {1, "images/particlePieces/particle_f0.png"},
    {2, "images/particlePieces/particle_f3.png"},
    {3, "images/particlePieces/particle_f2.png"},
    {4, "images/particlePieces/particle_f1.png"},
    {6, "images/particlePieces/particle_f5.png"},
    {63, "images/particlePieces/particle_f2.png"},  // a blue time bomb
    {91, "images/particlePieces/particle_stone1.png"},
    {95, "images/particlePieces/particle_stone5.png"},
    {101, "images/particlePieces/particle_hardstone1.png"},
    {104, "images/particlePieces/particle_hardstone4.png"},
    {105, nullptr},  // hard stones have four layers at most
    {111, "images/particlePieces/particle_move_stone1.png"},
    {115, "images/particlePieces/particle_move_stone5.png"},
    {121, "images/particlePieces/particle_stone_oil.png"},
    {123, "images/particlePieces/particle_chocolate2.png"},
    {127, "images/particlePieces/particle_jelly1.png"},
    {130, "images/particlePieces/particle_lock2.png"},
    {131, "images/particlePieces/particle_oil1.png"},
    {134, "images/particlePieces/particle_moveoil2.png"},
    {0, nullptr},
    {7, nullptr},
    {13, nullptr},  // a line piece bursts in its own streak
    {124, nullptr},
    {135, nullptr},
};

class FragmentTest : public ::testing::TestWithParam<FragmentCase> {};

// Checks the lookup by itself first, then that showEffect really puts the picture on the emitter.
// Rows without a picture stop after the lookup; APieceWithoutFragmentsLeavesTheLayoutsPicture
// covers the emitter for that case.
TEST_P(FragmentTest, TheEmitterShowsThePiecesOfWhatWent) {
    const FragmentCase& c = GetParam();
    // Two steps: the piece identifier gives a texture index, and the index gives a file name. The
    // second step has to accept the index of an unknown piece and answer null.
    const char* picture =
        EffectNode::particleTextureName(EffectNode::particleTextureIndex(c.particleId));
    if (!c.picture) {
        EXPECT_EQ(picture, nullptr);
        return;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture, c.picture);
    SourceLayouts layouts;
    engine::RefPtr<EffectNode> effect = EffectNode::create(1);
    auto* emitter = dynamic_cast<engine::ParticleSystem*>(effect->particle);
    ASSERT_NE(emitter, nullptr);
    // Set before showEffect, which is where the emitter receives its picture. The cast is needed
    // because the table keeps plain numbers, including some such as 0 and 135 that stand for no
    // fragments.
    effect->particleId = static_cast<CandyAndTargetID>(c.particleId);
    effect->showEffect(false);
    EXPECT_EQ(emitter->getConfig().texture, c.picture);
}

INSTANTIATE_TEST_SUITE_P(Pieces, FragmentTest, ::testing::ValuesIn(kFragments),
                         [](const auto& info) { return std::to_string(info.param.particleId); });

TEST(EffectNodeTest, APieceWithoutFragmentsLeavesTheLayoutsPicture) {
    SourceLayouts layouts;
    engine::RefPtr<EffectNode> effect = EffectNode::create(1);
    auto* emitter = dynamic_cast<engine::ParticleSystem*>(effect->particle);
    ASSERT_NE(emitter, nullptr);
    // A copy, not a reference into the emitter's configuration; a reference would follow a change
    // made by showEffect and the comparison at the end could never fail.
    const std::string own = emitter->getConfig().texture;
    effect->particleId = Rainbow;
    effect->showEffect(false);
    EXPECT_EQ(emitter->getConfig().texture, own);
}

// Bursts come back from the pool again and again: each use emits afresh,
// not where the last one left its emitter (spent, its particles gone).
TEST(EffectNodeTest, AReusedBurstStartsItsEmitterAgain) {
    SourceLayouts layouts;
    engine::HeadlessHarness harness;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    // The effect has to hang in the running scene, or the frames run below would not advance its
    // emitter.
    engine::Director::getInstance().runWithScene(scene.get());
    engine::RefPtr<EffectNode> effect = EffectNode::create(1);
    auto* emitter = dynamic_cast<engine::ParticleSystem*>(effect->particle);
    ASSERT_NE(emitter, nullptr);
    scene->addChild(effect.get());
    // The second pass is the real test. It starts from the emitter the first pass left stopped and
    // without particles, which is the state of a node coming back from its pool.
    for (int use = 0; use < 2; ++use) {
        effect->particleId = NormalRed;
        effect->showEffect(false);
        EXPECT_TRUE(emitter->isActive()) << "use " << use;
        // Twelve frames are about 0.2 s, long enough for particles to have appeared and short
        // enough for some to be alive still.
        harness.runFrames(12);
        EXPECT_GT(emitter->getParticleCount(), 0u) << "use " << use;
        // Its emission over (as a burst's is after a tenth of a second) and
        // its particles gone, the node would go back to its pool spent.
        emitter->stopSystem();
        // About three seconds, enough for the last particles to die after emission has stopped.
        // The zero count below also shows that the next pass cannot pass on leftovers.
        harness.runFrames(180);
        EXPECT_EQ(emitter->getParticleCount(), 0u) << "use " << use;
    }
    // The director is shared by the whole test program, so the scene is taken off it before the
    // locals above go out of scope.
    engine::Director::getInstance().reset();
}

TEST(EffectNodeTest, AKindWithoutALayoutIsAnEmptyNode) {
    EXPECT_EQ(EffectNode::layoutOf(6), nullptr);
    engine::RefPtr<EffectNode> effect = EffectNode::create(6);
    EXPECT_EQ(effect->content, nullptr);
    EXPECT_EQ(effect->getChildrenCount(), 0u);
    // There is no content and no timeline here, so the call has to get by with both missing;
    // reaching the end of the test is the check.
    effect->showEffect(false);  // plays nothing
}

TEST(LayoutCacheTest, AnUnusableFileIsReportedOnceAndBuildsEmptyNodes) {
    game_test::TempAssets assets;
    // The JSON object is never closed, so the file is found but cannot be parsed. The other name
    // in the loop below has no file behind it, which gives the two ways of being unusable.
    assets.write("effect/test_broken.csb", "{\"format\": \"sweetfall-layout\", ");
    engine::LogCapture log;
    for (const char* file : {"effect/test_missing.csb", "effect/test_broken.csb"}) {
        // Each round asks twice, through build and through usable, so six requests per file must
        // leave one log entry. That holds only if the failure itself is remembered and not just
        // successful loads.
        for (int i = 0; i < 3; ++i) {
            engine::Layout layout = layout_cache::build(file);
            ASSERT_TRUE(layout.root);
            EXPECT_EQ(layout.root->getChildrenCount(), 0u);
            EXPECT_FALSE(layout_cache::usable(file));
        }
        EXPECT_EQ(log.count(file), 1u) << file;
    }
}

// ---- placing effects on the board ----

class BoardEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The board is built before a test body can put SourceLayouts on the path, so the pools
        // are filled with effects made without the authored layouts. Tests that need a timeline
        // get a fresh node through take.
        play_ = std::make_unique<PlayFixture>("R G B\nY B P\n");
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    void frames(int n) { play_->frames(n); }
    int pooled(int kind) const { return SpawnManager::getInstance()->effectPoolCount(kind); }
    // An effect out of its pool, holding the pool's reference alone: a new
    // one, built from the layouts the test has (the board's set-up filled
    // the pools before).
    EffectNode* take(int kind) {
        SpawnManager* spawner = SpawnManager::getInstance();
        // Goes through the pool instead of returning the new node directly, so the reference the
        // caller ends up with is the one spawnEffect hands over, as in the game.
        spawner->effectPools[kind].add(spawner->createEffect(kind, true));
        // Drops references still waiting for the autorelease pool. Left in place, they would add
        // to the reference counts that the ownership tests below compare exactly.
        engine::AutoreleasePool::current().drain();
        return spawner->spawnEffect(kind);
    }

    // Held by pointer so that a test can destroy the board in the middle of its body, as
    // AnEffectOnABoardThatGoesIsFreedWithIt does.
    std::unique_ptr<PlayFixture> play_;
};

// The three operations share one signature, so a member pointer lets a single test body drive
// them, and the flags hold what differs. A change to one signature breaks the table at compile
// time.
struct PlaceCase {
    const char* name;
    void (Board::*show)(EffectNode*, engine::Vec2, float, float, bool, std::function<void()>);
    bool below;     // on the effect layer, under the pieces
    bool ownScale;  // keeps the scale it was given
    bool loops;
};

const PlaceCase kPlaces[] = {
    {"ShowEffect", &Board::showEffect, false, false, false},
    {"ShowBright", &Board::showBright, true, false, false},
    {"ShowRainBow", &Board::showRainBow, false, true, true},
};

class PlaceEffectTest : public BoardEffectsTest, public ::testing::WithParamInterface<PlaceCase> {};

// Follows one effect through its whole trip: out of the pool, onto its layer with position, scale
// and timeline set, then off the layer and back into the same pool, with the callback run at the
// end.
TEST_P(PlaceEffectTest, ShowsForItsTimeThenGoesBackToItsPool) {
    const PlaceCase& c = GetParam();
    SourceLayouts layouts;
    SpawnManager* spawner = SpawnManager::getInstance();
    EffectNode* effect = take(45);
    // take has already removed the node from the pool, so the count to return to is one more than
    // what is there now.
    const int before = pooled(45) + 1;
    // A scale that tells the two rules apart: ShowRainBow has to leave 0.5 alone, while the others
    // replace it with the scale argument times the board's piece scale.
    effect->setScale(0.5f);
    bool done = false;
    (board()->*c.show)(effect, {10, 20}, 0.5f, 2.0f, true, [&done] { done = true; });
    EXPECT_EQ(effect->getParent(),
              static_cast<engine::Node*>(c.below ? board()->brightEffects : board()->topEffects));
    EXPECT_EQ(effect->getPosition(), engine::Vec2(10, 20));
    EXPECT_TRUE(effect->isVisible());
    EXPECT_FLOAT_EQ(effect->getScaleX(), c.ownScale ? 0.5f : 2.0f * board()->pieceScale);
    ASSERT_TRUE(effect->timeline);
    EXPECT_EQ(effect->timeline->isLooping(), c.loops);
    // Half a second is 30 frames. Looking after 29 and again after 31 pins the end to within a
    // frame on either side, without depending on how the rounding falls.
    frames(29);
    EXPECT_FALSE(done);
    EXPECT_NE(effect->getParent(), nullptr);
    frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_FALSE(effect->isVisible());
    EXPECT_EQ(pooled(45), before);  // taken and given back
    // The node comes back to the end of its pool. Checking the pointer as well as the count shows
    // that this very node returned and not another one.
    EXPECT_EQ(spawner->effectPools[45][pooled(45) - 1], effect);
}

INSTANTIATE_TEST_SUITE_P(Operations, PlaceEffectTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardEffectsTest, AnEffectNotPooledIsLetGo) {
    EffectNode* effect = take(44);
    // Read after take, and without the added one of the pooled test: with false as the last
    // argument the node must not come back, so the count stays at this value.
    const int before = pooled(44);
    engine::RefPtr<EffectNode> watch = effect;  // to see it after the board lets go
    board()->showEffect(effect, {0, 0}, 0.2f, 1.0f, false);
    // take leaves one reference and watch adds a second. Adding the node to the layer makes a
    // third, so a count of 2 means showEffect gave up the reference it was handed. The caller must
    // not release it again.
    EXPECT_EQ(watch->getReferenceCount(), 2u);  // the layer's and ours
    // 0.2 s is 12 frames; one more makes sure the end has been handled.
    frames(13);
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_EQ(watch->getReferenceCount(), 1u);  // only ours: the board let go
    EXPECT_EQ(pooled(44), before);
}

// A null effect ends the call at once: nothing is scheduled and the completion callback is
// dropped, not run early. A caller that waits for the callback would therefore wait for ever.
TEST_F(BoardEffectsTest, ANullEffectIsNothing) {
    bool done = false;
    board()->showEffect(nullptr, {0, 0}, 0.1f, 1.0f, true, [&done] { done = true; });
    board()->showRainBow(nullptr, {0, 0}, 0.1f, 1.0f, true, [&done] { done = true; });
    frames(10);
    EXPECT_FALSE(done);
}

// A board torn down while an effect plays takes the effect with it.
TEST_F(BoardEffectsTest, AnEffectOnABoardThatGoesIsFreedWithIt) {
    engine::RefPtr<EffectNode> watch = take(46);
    // Five seconds is far longer than the test runs, so the effect is certain to be playing when
    // the board goes.
    board()->showEffect(watch.get(), {0, 0}, 5.0f, 1.0f, true);
    EXPECT_EQ(watch->getReferenceCount(), 2u);
    // Destroys the fixture and the board with it. The single reference left afterwards is watch's
    // own, so neither the layer nor a pool still holds the node, although it was shown as a pooled
    // effect.
    play_.reset();
    EXPECT_EQ(watch->getReferenceCount(), 1u);
}

}  // namespace

// ---- effects and the goal bar ----

namespace {

// The board is drawn over the goal bar: its effects are clipped by the bar's
// panel, inverted, so a line strike's streak stops at the bar's edge.
TEST_F(BoardEffectsTest, EffectsAreClippedOffTheGoalBar) {
    SourceLayouts layouts;
    // The bar is made and attached by hand, next to the board under the same parent. The RefPtr
    // keeps it alive after it is removed further down, so that step tests a bar out of the scene,
    // not a destroyed one.
    engine::RefPtr<TargetBar> bar = TargetBar::create(play_->fixture.level.get());
    ASSERT_NE(bar->panel, nullptr);
    board()->getParent()->addChild(bar.get());
    EXPECT_FALSE(board()->topEffects->isVisible());  // nothing shown, no stencil pass
    board()->showEffect(take(13), {0, 0}, 0.5f, 1.0f, true);
    board()->showBright(take(4), {0, 0}, 0.5f, 1.0f, true);
    // One effect was shown on each layer, so both have to take the stencil. Inverted, the panel's
    // shape is cut out of the drawing instead of being the part that shows.
    for (engine::ClippingNode* clip : {board()->topEffects, board()->brightEffects}) {
        EXPECT_EQ(clip->getStencil(), bar->panel);
        EXPECT_TRUE(clip->isInverted());
        EXPECT_TRUE(clip->isVisible());
    }
    // Both effects last 30 frames. Once they are gone the emptied layers have to hide themselves
    // again, which returns them to the state checked before the first effect.
    frames(31);
    EXPECT_FALSE(board()->topEffects->isVisible());
    EXPECT_FALSE(board()->brightEffects->isVisible());
    // A bar that has left the scene clips nothing.
    bar->removeFromParent();
    // The stencil is settled anew when an effect is shown. A board that kept the earlier one would
    // go on clipping at a panel no longer on the screen.
    board()->showEffect(take(13), {0, 0}, 0.5f, 1.0f, true);
    EXPECT_EQ(board()->topEffects->getStencil(), nullptr);
}

// ---- praise ----

struct PraiseCase {
    int word;
    std::vector<const char*> pictures;  // one of these shows; none: the glow alone
};

// Word 0 picks one of three pictures, so the test accepts any of them; words without a picture
// show the glow alone. Names are compared whole, the space before the dot in one of them included.
const PraiseCase kPraises[] = {
    {0,
     {"images/plist/text/word_incredible.png", "images/plist/text/word_amazing .png",
      "images/plist/text/word_sweet.png"}},
    {1, {}},
    {2, {}},
    {3, {}},
    {4, {"images/plist/text/word_resetscreen.png"}},
    {5, {"images/plist/text/word_bonustime.png"}},
    {6, {}},
};

class PraiseTest : public BoardEffectsTest, public ::testing::WithParamInterface<PraiseCase> {};

TEST_P(PraiseTest, TheWordGrowsAtTheCentreOverItsGlowAndGoes) {
    const PraiseCase& c = GetParam();
    // Finds the word by the picture folder at the start of its node name, since the fly layer can
    // hold other nodes too. Null means that no word is showing.
    auto word = [this]() -> engine::Node* {
        for (engine::Node* node : board()->flyLayer->getChildren())
            if (node->getName().rfind("images/plist/text/", 0) == 0) return node;
        return nullptr;
    };
    // Counts kind 5 effects on the layer above the pieces. Other children are skipped by the cast,
    // so their presence doesn't disturb the count.
    auto glows = [this] {
        int n = 0;
        for (engine::Node* node : board()->topEffects->getChildren())
            if (auto* effect = dynamic_cast<EffectNode*>(node)) n += effect->kind == 5;
        return n;
    };
    board()->showPraise(c.word);
    EXPECT_EQ(glows(), 1);
    engine::Node* shown = word();
    if (c.pictures.empty()) {
        EXPECT_EQ(shown, nullptr);
        // The same 65 frames the other branch runs (12 + 24 + 29), so both reach the closing
        // checks at frame 73.
        frames(65);
    } else {
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(std::find_if(c.pictures.begin(), c.pictures.end(),
                               [shown](const char* p) { return shown->getName() == p; }),
                  c.pictures.end())
            << shown->getName();
        EXPECT_EQ(shown->getPosition(), engine::Vec2(0, 0));
        // Twelve frames are the 0.2 s of growth, after which the word has its full size.
        frames(12);
        EXPECT_FLOAT_EQ(shown->getScaleX(), 1.0f);
        // The 0.4 s hold and 29 of the 30 frames of shrinking, so the word is looked at one frame
        // before it goes. A steady shrink from 1 to 0.5 would stand at 1 - 0.5 x 29/30, about
        // 0.517, within the 0.02 allowed.
        frames(24 + 29);
        EXPECT_NE(word(), nullptr);
        EXPECT_NEAR(shown->getScaleX(), 0.5f, 0.02f);
    }
    frames(8);  // past 1.1 s: the word's 0.2 + 0.4 + 0.5 s, the glow's 1.0 s
    EXPECT_EQ(word(), nullptr);
    EXPECT_EQ(glows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Words, PraiseTest, ::testing::ValuesIn(kPraises),
                         [](const auto& info) { return std::to_string(info.param.word); });

TEST(PraiseAfterAMoveTest, MoreThan2000PointsSinceTheDragBringAWord) {
    PlayFixture play("R G R\nB Y B\n");
    // The board has to come to rest first; the scores are then written by hand, so no move or
    // match of its own adds to them.
    ASSERT_TRUE(play.settle());
    auto words = [&play] {
        int n = 0;
        for (engine::Node* node : play.board()->flyLayer->getChildren())
            n += node->getName().rfind("images/plist/text/word_", 0) == 0;
        return n;
    };
    // Exactly 2000 must stay silent and 2001 must bring the word, which fixes the comparison as
    // strictly greater. One frame after each write is enough for the board to notice.
    play.board()->turnScore = 2000;
    play.frames(1);
    EXPECT_EQ(words(), 0);
    play.board()->turnScore = 2001;
    play.frames(1);
    EXPECT_EQ(words(), 1);
}

}  // namespace

// ---- decoration layouts ----

namespace {

// Every animation sprite type has its layout, with something to show and a
// timeline that loops on it; the ones the game shows over the board, the map
// or a dialog carry the parts their callers tune.
TEST(AnimationSpriteTest, EveryTypeHasALoopingLayout) {
    SourceLayouts layouts;
    // Captures from before the first load, so the check at the end covers the whole test: no
    // layout may have logged a complaint, even one that still produced a node.
    engine::LogCapture log;
    for (int type = 1; type <= 19; ++type) {
        const char* file = SpawnManager::animationSpriteFile(type);
        ASSERT_NE(file, nullptr) << "type " << type;
        EXPECT_TRUE(layout_cache::usable(file)) << file;
        engine::RefPtr<engine::Node> node = SpawnManager::getInstance()->createAnimationSprite(type);
        ASSERT_NE(node, nullptr) << file;
        EXPECT_GT(node->getChildrenCount(), 0u) << file;
        // The timeline counts as an action of the node, and exactly one may run. None would mean a
        // still picture, two a timeline started twice.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << file << ": its timeline";
    }
    for (int type : {8, 9, 14})
        EXPECT_NE(SpawnManager::getInstance()->createAnimationSprite(type)->findDescendantByName(
                      "Particle_1"),
                  nullptr)
            << "type " << type;
    // The first and last types are 1 and 19. The numbers on either side have to give null, not a
    // node built from a neighbouring entry.
    EXPECT_EQ(SpawnManager::getInstance()->createAnimationSprite(0), nullptr);
    EXPECT_EQ(SpawnManager::getInstance()->createAnimationSprite(20), nullptr);
    EXPECT_EQ(log.count("Layout"), 0u);
}

}  // namespace
