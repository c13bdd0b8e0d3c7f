/*
 * Loads layout files through LayoutReader and checks the node trees, timelines and log lines that
 * come out. A fixture file is compared node by node with a table of paths and checks; further
 * tests write small JSON layouts into the asset folder to single out common fields, missing files,
 * self-inclusion and malformed input. The failure tests share one rule: a file that can't be used
 * gives an empty node or timeline, not null, and one log line naming it. A LogCapture must be in
 * place before the load it judges.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/base/Log.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr const char* kFixture = "dialog/Fixture.csb";

// SetUp() checks that the assets are in place; without them later failures would be blamed on the
// reader. The harness is declared first and so outlives the assets.
class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(assets_.ok()); }

    HeadlessHarness harness_;
    ui_test::UiAssets assets_;
};

// Every node type of the fixture, found by its path, with the values the
// file gives it.
struct NodeCase {
    const char* path;
    // Gets a node that is known to exist. An ASSERT inside returns from the check alone, so after
    // a failed cast the loop goes on to the next entry; the return type has to be void for that.
    std::function<void(Node*)> check;
};

// A node type added to the fixture needs an entry here to be covered, since nothing compares this
// list with the file.
std::vector<NodeCase> fixtureNodes() {
    return {
        {"panel_bg",
         [](Node* n) {
             auto* p = dynamic_cast<Panel*>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getContentSize(), Size(480, 800));
             // Below siblings at the default 0, so the background is drawn before them.
             EXPECT_EQ(p->getLocalZOrder(), -1);
             EXPECT_TRUE(p->hasBackgroundColor());
             EXPECT_EQ(p->getBackgroundColor(), Color3B(20, 30, 90));
             EXPECT_FALSE(p->isClippingEnabled());
             EXPECT_EQ(p->getAnchorPoint(), Vec2(0, 0));
         }},
        {"lbl_title",
         [](Node* n) {
             auto* t = dynamic_cast<Text*>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getString(), "Sweetfall");
             EXPECT_EQ(t->getFontFile(), "fonts/DejaVuSans.ttf");
             EXPECT_EQ(t->getFontSize(), 28);
             ASSERT_NE(t->getLabel()->getFont(), nullptr);
             // The size follows the laid-out text.
             EXPECT_GT(t->getContentSize().width, 60);
             EXPECT_EQ(t->getContentSize(), t->getLabel()->getContentSize());
         }},
        {"spr_frame",
         [](Node* n) {
             auto* s = dynamic_cast<Sprite*>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getPictureName(), "images/ui/red.png");
             // The same object as in the cache, not an equal copy: sprites that use one frame name
             // share the frame.
             EXPECT_EQ(s->getSpriteFrame(),
                       SpriteFrameCache::shared().getSpriteFrameByName("images/ui/red.png"));
             EXPECT_EQ(s->getPosition(), Vec2(80, 700));
             EXPECT_EQ(s->getTag(), 7);
         }},
        {"spr_file",
         [](Node* n) {
             auto* s = dynamic_cast<Sprite*>(n);
             ASSERT_NE(s, nullptr);
             ASSERT_NE(s->getSpriteFrame(), nullptr);
             // Named by file rather than by frame, so the texture is the picture itself and the
             // sprite takes its size.
             EXPECT_EQ(s->getSpriteFrame()->getTexturePath(), "images/green.png");
             EXPECT_EQ(s->getContentSize(), Size(60, 60));
             EXPECT_EQ(s->getLocalZOrder(), 2);
         }},
        {"img_icon",
         [](Node* n) {
             auto* i = dynamic_cast<ImageView*>(n);
             ASSERT_NE(i, nullptr);
             EXPECT_EQ(i->getPicture(), "images/blue.png");
             EXPECT_EQ(i->getContentSize(), Size(60, 60));
             EXPECT_FALSE(i->isTouchEnabled());
         }},
        {"btn_ok",
         [](Node* n) {
             auto* b = dynamic_cast<Button*>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->getContentSize(), Size(120, 50));
             EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
             EXPECT_EQ(b->getNormalSprite()->getPictureName(), "images/ui/btn_normal.png");
             EXPECT_EQ(b->getPressedSprite()->getPictureName(), "images/ui/btn_pressed.png");
             EXPECT_EQ(b->getDisabledSprite()->getPictureName(), "images/ui/btn_disabled.png");
             EXPECT_EQ(b->getTitleText(), "OK");
             ASSERT_NE(b->getTitleLabel(), nullptr);
             EXPECT_EQ(b->getTitleColor(), Color3B(0, 0, 0));
             EXPECT_TRUE(b->isTouchEnabled());
             EXPECT_TRUE(b->isSwallowTouches());
             // The pictures and the title are not children.
             EXPECT_EQ(b->getChildrenCount(), 0u);
         }},
        {"nodeBtnPlay/btn_play",
         [](Node* n) {
             auto* b = dynamic_cast<Button*>(n);
             ASSERT_NE(b, nullptr);
             // Exact comparison works because the number in the file and the literal round to the
             // same float.
             EXPECT_EQ(b->getScaleX(), 0.8f);
             EXPECT_EQ(b->getScaleY(), 0.8f);
             // Its authored child is its first child.
             ASSERT_EQ(b->getChildrenCount(), 1u);
             EXPECT_EQ(b->getChildren()[0]->getName(), "icon");
         }},
        {"chk_sound",
         [](Node* n) {
             auto* c = dynamic_cast<CheckBox*>(n);
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->isSelected());
             EXPECT_TRUE(c->getCrossSprite()->isVisible());
             EXPECT_EQ(c->getContentSize(), Size(40, 40));
         }},
        {"lbl_score",
         [](Node* n) {
             auto* t = dynamic_cast<TextBMFont*>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getString(), "123");
             EXPECT_EQ(t->getFntFile(), "fonts/digits.fnt");
             ASSERT_NE(t->getLabel()->getFont(), nullptr);
             // One quad for each of the three digits, so the font's characters were found.
             EXPECT_EQ(t->getLabel()->getGlyphQuads().size(), 3u);
             EXPECT_EQ(t->getScale(), 2.f);
         }},
        {"bar_load",
         [](Node* n) {
             auto* b = dynamic_cast<LoadingBar*>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->getPercent(), 50.f);
             EXPECT_EQ(b->getDirection(), LoadingBarDirection::Left);
             EXPECT_EQ(b->getContentSize(), Size(200, 20));
             ASSERT_NE(b->getProgressTimer(), nullptr);
             // The direction takes effect through the timer's midpoint: Left puts it on the left
             // edge, half way up.
             EXPECT_EQ(b->getProgressTimer()->getMidpoint(), Vec2(0, 0.5f));
         }},
        {"Particle_1",
         [](Node* n) {
             auto* p = dynamic_cast<ParticleSystem*>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getConfig().totalParticles, 20);
             EXPECT_EQ(p->getConfig().life, 0.5f);
         }},
        {"badge",
         [](Node* n) {
             EXPECT_EQ(n->getTag(), 5);
             EXPECT_EQ(n->getPosition(), Vec2(240, 300));
             ASSERT_NE(n->getChildByName("star"), nullptr);
             // Its own file's timeline runs under its tag and plays as asked.
             Timeline* t = Timeline::attachedTo(n);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getTag(), 5);
             EXPECT_EQ(t->getPlayingAnimation(), "spin");
             EXPECT_TRUE(t->isPlaying());
             EXPECT_TRUE(t->isLooping());
         }},
        {"ring",
         [](Node* n) {
             auto* p = dynamic_cast<ProgressTimer*>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getType(), ProgressType::Radial);
             EXPECT_EQ(p->getPercentage(), 25.f);
         }},
        {"panel_clip",
         [](Node* n) {
             auto* p = dynamic_cast<Panel*>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_TRUE(p->isClippingEnabled());
             ASSERT_NE(p->getChildByName("big"), nullptr);
         }},
        {"list_levels",
         [](Node* n) {
             auto* l = dynamic_cast<ListView*>(n);
             ASSERT_NE(l, nullptr);
             ASSERT_EQ(l->getItemCount(), 5u);
             EXPECT_EQ(l->getItem(0)->getName(), "row1");
             EXPECT_NE(dynamic_cast<Button*>(l->getItem(4)), nullptr);
             EXPECT_EQ(l->getItemsMargin(), 10.f);
             // Five items of 60 and four gaps of 10 make 340; the margin goes between items, not
             // around them.
             EXPECT_EQ(l->getInnerContainerSize(), Size(200, 5 * 60 + 4 * 10));
             // The first item at the top of the view.
             EXPECT_EQ(l->getContentOffset(), Vec2(0, 150 - 340));
         }},
        {"scroll_map",
         [](Node* n) {
             auto* s = dynamic_cast<ScrollView*>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getInnerContainerSize(), Size(180, 400));
             EXPECT_TRUE(s->isBounceEnabled());
             EXPECT_EQ(s->getDirection(), ScrollDirection::Vertical);
             // Puts the container's top at -250 + 400 = 150 above the view's lower edge; at offset
             // 0 the lower edges would coincide.
             EXPECT_EQ(s->getContentOffset(), Vec2(0, -250));
             // Authored children live in the inner container. The next entry's path still names
             // the scroll view directly, so path lookup has to see through the container.
             EXPECT_NE(s->getInnerContainer()->getChildByName("map_top"), nullptr);
         }},
        {"scroll_map/map_bottom", [](Node* n) { EXPECT_NE(dynamic_cast<Sprite*>(n), nullptr); }},
    };
}

TEST_F(LayoutReaderTest, FixtureHasEveryNodeTypeWithItsValues) {
    // Started before the load, so a warning from any node of the fixture fails the test at the
    // end.
    LogCapture log;
    Node* root = LayoutReader::load(kFixture);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "FixtureDlg");
    EXPECT_EQ(root->getContentSize(), Size(480, 800));
    for (const NodeCase& c : fixtureNodes()) {
        // Adds the path to failure messages from inside the check, which would otherwise not say
        // which node they mean.
        SCOPED_TRACE(c.path);
        Node* node = findNodeByPath(root, c.path);
        // A path that finds nothing ends the whole test here, because the checks don't expect
        // null.
        ASSERT_NE(node, nullptr);
        c.check(node);
    }
    // The message is evaluated when the check has failed, and then there is at least one line to
    // index.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

TEST_F(LayoutReaderTest, ChildrenAreFoundByNameDirectlyOrBySearch) {
    Node* root = LayoutReader::load(kFixture);
    // Direct children only, as the dialogs look them up.
    EXPECT_NE(root->getChildByName("btn_ok"), nullptr);
    EXPECT_NE(root->getChildByName<Button>("btn_ok"), nullptr);
    // The typed lookup gives null for a node of another class instead of a wrong cast.
    EXPECT_EQ(root->getChildByName<CheckBox>("btn_ok"), nullptr);
    // Two levels down, so the direct lookup must miss it although the node exists.
    EXPECT_EQ(root->getChildByName("btn_play"), nullptr);
    Node* holder = root->getChildByName("nodeBtnPlay");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getChildByName("btn_play"), findNodeByPath(root, "nodeBtnPlay/btn_play"));
    // The search goes down any depth.
    EXPECT_EQ(root->findDescendantByName("btn_play"), holder->getChildByName("btn_play"));
    // 'icon' is a child of btn_play, three levels below the root.
    EXPECT_NE(root->findDescendantByName("icon"), nullptr);
    // A path that breaks off at its last step gives null, not the deepest node reached.
    EXPECT_EQ(findNodeByPath(root, "nodeBtnPlay/none"), nullptr);
    EXPECT_EQ(findNodeByPath(root, ""), root);
}

TEST_F(LayoutReaderTest, CommonFieldsReachTheNode) {
    // For node n each pair holds two different numbers, so swapped axes would show. The text is
    // written first because load() reads it from the asset folder.
    assets_.writeText("dialog/common.csb", R"({
      "format": "sweetfall-layout", "version": 1,
      "root": {"type": "node", "children": [
        {"type": "node", "name": "n", "position": [10, 20], "anchor": [0.25, 0.75],
         "size": [40, 30], "scale": [2, 3], "rotation": 45, "opacity": 128,
         "color": [10, 20, 30], "visible": false, "z": 4, "tag": 9,
         "cascadeOpacity": false, "children": [{"type": "node", "name": "inner", "opacity": 200}]},
        {"type": "button", "name": "b", "normal": "images/ui/btn_normal.png", "size": [60, 100],
         "enabled": false, "bright": false, "swallowTouches": false},
        {"type": "panel", "name": "p", "size": [10, 10], "touchEnabled": true}
      ]}})");
    Node* root = LayoutReader::load("dialog/common.csb");
    Node* n = root->getChildByName("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getPosition(), Vec2(10, 20));
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(n->getContentSize(), Size(40, 30));
    EXPECT_EQ(n->getScaleX(), 2.f);
    EXPECT_EQ(n->getScaleY(), 3.f);
    EXPECT_EQ(n->getRotation(), 45.f);
    // Were it passed on, the child 'inner' would show 200 × 128 / 255, about 100, instead of its
    // own 200.
    EXPECT_EQ(n->getOpacity(), 128);
    EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getLocalZOrder(), 4);
    EXPECT_EQ(n->getTag(), 9);
    // Without cascading the child keeps its own opacity.
    EXPECT_EQ(n->getChildByName("inner")->getDisplayedOpacity(), 200);

    auto* b = root->getChildByName<Button>("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(60, 100));
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(b->isBright());
    EXPECT_FALSE(b->isSwallowTouches());
    // A set size stretches the picture over it.
    EXPECT_EQ(b->getNormalSprite()->getScaleX(), 0.5f);
    // The picture is 120 × 50: 60 / 120 = 0.5 across and 100 / 50 = 2 up. The two axes stretch
    // independently and the proportions aren't kept.
    EXPECT_EQ(b->getNormalSprite()->getScaleY(), 2.f);
    EXPECT_TRUE(root->getChildByName<Panel>("p")->isTouchEnabled());
}

// The tree, the timeline and both together have an entry point each, and what they give for one
// file must agree.
TEST_F(LayoutReaderTest, TimelineComesWithTheFileAndTheFileOnlyOnce) {
    Timeline* t = LayoutReader::loadTimeline(kFixture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDuration(), 60);
    ASSERT_EQ(t->getAnimations().size(), 2u);
    // Dereferenced without a check, so the fixture has to keep both names. The ranges 0 to 30 and
    // 31 to 60 share no frame, and the second ends with the duration.
    EXPECT_EQ(t->getAnimation("idle")->start, 0);
    EXPECT_EQ(t->getAnimation("idle")->end, 30);
    EXPECT_EQ(t->getAnimation("open")->start, 31);
    EXPECT_EQ(t->getAnimation("open")->end, 60);
    EXPECT_EQ(t->getTracks().size(), 8u);
    EXPECT_FALSE(t->isPlaying());
    // load() runs no timeline of its own file on the root.
    Node* root = LayoutReader::load(kFixture);
    // Unlike a nested file such as the fixture's badge, whose timeline the reader attaches and
    // starts.
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    Layout both = LayoutReader::loadWithTimeline(kFixture);
    // The combined call must build the tree once; children added twice would show up in the count.
    EXPECT_EQ(both.root->getChildrenCount(), root->getChildrenCount());
    EXPECT_EQ(both.timeline->getAnimations().size(), 2u);
}

TEST_F(LayoutReaderTest, MissingFileGivesAnEmptyNodeAndOneLine) {
    LogCapture log;
    Node* root = LayoutReader::load("dialog/Nowhere.csb");
    // An empty node rather than null lets a screen with a lost layout carry on.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'dialog/Nowhere.csb' not found"), std::string::npos);

    // Cleared between the steps, so that each count belongs to a single call.
    log.clear();
    Timeline* t = LayoutReader::loadTimeline("dialog/Nowhere.csb");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDuration(), 0);
    EXPECT_TRUE(t->getAnimations().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    // Playing the empty timeline is harmless and says why nothing plays.
    log.clear();
    EXPECT_FALSE(t->play("idle", true));
    EXPECT_EQ(log.count("no animation named 'idle'"), 1u);
}

TEST_F(LayoutReaderTest, MissingPictureOrNestedFileLeavesTheRestStanding) {
    assets_.writeText("dialog/partial.csb", R"({
      "format": "sweetfall-layout", "version": 1,
      "root": {"type": "node", "children": [
        {"type": "sprite", "name": "gone", "file": "images/none.png"},
        {"type": "layout", "name": "nested", "file": "dialog/none.csb", "position": [5, 6]},
        {"type": "sprite", "name": "here", "frame": "images/ui/red.png"}
      ]}})");
    LogCapture log;
    Node* root = LayoutReader::load("dialog/partial.csb");
    // Three children although two of them failed: the sprite without a picture and the empty
    // nested node keep their places.
    EXPECT_EQ(root->getChildrenCount(), 3u);
    EXPECT_NE(root->getChildByName<Sprite>("here")->getSpriteFrame(), nullptr);
    // Name and position come from the including file, so they hold even when the nested one is
    // missing.
    EXPECT_EQ(root->getChildByName("nested")->getPosition(), Vec2(5, 6));
    // One line for each missing asset and no more; the counts below tell which line belongs to
    // which.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.count("images/none.png"), 1u);
    EXPECT_EQ(log.count("'dialog/none.csb' not found"), 1u);
}

TEST_F(LayoutReaderTest, FileThatIncludesItselfStops) {
    assets_.writeText("dialog/loop.csb", R"({
      "format": "sweetfall-layout", "version": 1,
      "root": {"type": "node", "children": [{"type": "layout", "name": "again", "file": "dialog/loop.csb"}]}})");
    LogCapture log;
    Node* root = LayoutReader::load("dialog/loop.csb");
    // kMaxNesting files below the first, then an empty node in place of the next.
    int depth = 0;
    Node* last = root;
    // Follows the chain of children: the condition steps down and stops at null, the comma
    // expression counts the step and remembers the node.
    for (Node* n = root; (n = n->getChildByName("again"));) ++depth, last = n;
    // If the limit were 2, the chain would be the root, two nested copies and the empty node,
    // which makes 3 steps.
    EXPECT_EQ(depth, LayoutReader::kMaxNesting + 1);
    EXPECT_EQ(last->getChildrenCount(), 0u);
    // The cut is reported once, where it happens, and not again by the levels above it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("dialog/loop.csb"), std::string::npos);
}

// Malformed files: one line that names the file and where the problem is.
struct BadCase {
    const char* name;
    const char* text;
    // Often the path of the field in the file, with list entries counted from 0, or a line and
    // column counted from 1 where the text isn't valid JSON.
    const char* where;  // expected in the line
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedLayoutTest : public LayoutReaderTest,
                            public ::testing::WithParamInterface<BadCase> {};

const BadCase kBadCases[] = {
    {"NotJson", "{\"format\": \"sweetfall-layout\",\n  \"root\": {\"type\": \"node\"\n  \"x\": 1}}",
     "line 3, column 3"},
    {"TrailingGarbage", "{\"format\": \"sweetfall-layout\", \"root\": {}} x", "line 1, column 44"},
    {"NotAnObject", "[1, 2]", "must hold a JSON object"},
    {"WrongFormat", "{\"format\": \"sweetfall-atlas\", \"root\": {}}", "file.format"},
    {"WrongVersion", "{\"format\": \"sweetfall-layout\", \"version\": 2, \"root\": {}}",
     "file.version"},
    {"NoRoot", "{\"format\": \"sweetfall-layout\"}", "file.root: is required"},
    {"UnknownType", "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"window\"}}",
     "root.type: must be one of"},
    {"BadPosition",
     "{\"format\": \"sweetfall-layout\", \"root\": {\"children\": [{}, {\"position\": [1]}]}}",
     "root.children[1].position: must be [x, y]"},
    {"MisspeltField", "{\"format\": \"sweetfall-layout\", \"root\": {\"postion\": [1, 2]}}",
     "root.postion: is not a field of a node node"},
    {"FieldOfAnotherType",
     "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"sprite\", \"frame\": \"a.png\", "
     "\"normal\": \"b.png\"}}",
     "root.normal: is not a field of a sprite node"},
    {"SpriteWithoutPicture", "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"sprite\"}}",
     "root.frame"},
    {"ButtonWithoutPicture", "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"button\"}}",
     "root.normal: is required"},
    {"PanelWithoutSize", "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"panel\"}}",
     "root.size: is required"},
    {"OpacityTooLarge", "{\"format\": \"sweetfall-layout\", \"root\": {\"opacity\": 300}}",
     "root.opacity: must be a whole number from 0 to 255"},
    {"PathOutOfTheAssets",
     "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"image\", \"picture\": "
     "\"../secret.png\"}}",
     "root.picture: '../secret.png' is not a path inside the asset folder"},
    {"PercentOutOfRange",
     "{\"format\": \"sweetfall-layout\", \"root\": {\"type\": \"loadingbar\", \"picture\": "
     "\"a.png\", \"percent\": 120}}",
     "root.percent"},
    {"TrackNamesNoNode",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"tracks\": [{\"node\": "
     "\"ghost\", \"property\": \"position\", \"keys\": [{\"frame\": 0, \"value\": [0, 0]}]}]}}",
     "timeline.tracks[0].node: 'ghost' names no node"},
    {"TrackIsAmbiguous",
     "{\"format\": \"sweetfall-layout\", \"root\": {\"children\": [{\"name\": \"a\"}, {\"name\": "
     "\"a\"}]}, \"timeline\": {\"tracks\": [{\"node\": \"a\", \"property\": \"opacity\", \"keys\": "
     "[{\"frame\": 0, \"value\": 1}]}]}}",
     "timeline.tracks[0].node: 'a' is ambiguous"},
    {"KeysOutOfOrder",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"tracks\": [{\"property\": "
     "\"rotation\", \"keys\": [{\"frame\": 5, \"value\": 1}, {\"frame\": 5, \"value\": 2}]}]}}",
     "timeline.tracks[0].keys[1].frame: must come after"},
    {"WrongValueForProperty",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"tracks\": [{\"property\": "
     "\"visible\", \"keys\": [{\"frame\": 0, \"value\": 1}]}]}}",
     "timeline.tracks[0].keys[0].value: must be true or false"},
    {"FrameTrackOnAPlainNode",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"tracks\": [{\"property\": "
     "\"frame\", \"keys\": [{\"frame\": 0, \"value\": \"a.png\"}]}]}}",
     "needs a sprite or image node"},
    {"UnknownEasing",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"tracks\": [{\"property\": "
     "\"rotation\", \"keys\": [{\"frame\": 0, \"value\": 1, \"ease\": \"wobble\"}]}]}}",
     "timeline.tracks[0].keys[0].ease"},
    {"AnimationEndsBeforeStart",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"animations\": [{\"name\": "
     "\"idle\", \"start\": 10, \"end\": 5}]}}",
     "timeline.animations[0].end: comes before the start"},
    {"AnimationNamedTwice",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"animations\": [{\"name\": "
     "\"idle\", \"start\": 0, \"end\": 5}, {\"name\": \"idle\", \"start\": 6, \"end\": 9}]}}",
     "timeline.animations[1].name: 'idle' is used twice"},
    {"DurationTooShort",
     "{\"format\": \"sweetfall-layout\", \"root\": {}, \"timeline\": {\"duration\": 10, "
     "\"animations\": [{\"name\": \"idle\", \"start\": 0, \"end\": 20}]}}",
     "timeline.duration"},
};

TEST_P(MalformedLayoutTest, GivesAnEmptyNodeAndOneLineNamingFileAndPlace) {
    assets_.writeText("dialog/bad.csb", GetParam().text);
    LogCapture log;
    Node* root = LayoutReader::load("dialog/bad.csb");
    ASSERT_NE(root, nullptr);
    // TrackIsAmbiguous has two well-formed children and a bad timeline, yet the root must come
    // back empty: a problem in the timeline costs the tree as well.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find("'dialog/bad.csb'"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().where), std::string::npos) << line;
    // The timeline of a malformed file is refused the same way.
    log.clear();
    // The result is dereferenced at once, so a refused file must still give a timeline, with no
    // tracks in it.
    EXPECT_EQ(LayoutReader::loadTimeline("dialog/bad.csb")->getTracks().size(), 0u);
    // The second load logs the problem again: one line for each call, not one for each file.
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedLayoutTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
