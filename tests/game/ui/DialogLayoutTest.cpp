// The authored layout files hold every child their dialogs look up, and the
// animated ones a timeline to play.
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/ui/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The type a dialog expects of a child. Any asks only that the child exists, for nodes used as
// plain containers or whose type makes no difference to the check.
enum class Kind { Any, Button, CheckBox, BitmapText, Sprite };

// One lookup to try in a loaded layout. It holds only a literal and a kind, so the tables below
// can be written as nested brace lists.
struct Child {
    // Names separated by slashes and followed down from the layout's root: "nodeBtnPlay/btn_play"
    // is the child btn_play of the root's child nodeBtnPlay. A part renamed or moved to another
    // parent in the layout file makes the lookup fail.
    const char* path;
    Kind kind;
};

// One layout file with what it must hold. The fields are filled by position in the tables, so a
// new field belongs at the end or every row has to change.
struct LayoutCase {
    // Becomes the end of the test's name, so it takes letters, digits and underscores only and may
    // not repeat within one suite. The same name may appear in both suites, as Attention does,
    // because the suite prefix differs.
    const char* name;
    // Passed to the reader as it stands, and also searched for in the log, so it has to be spelled
    // the way the reader's messages would spell it.
    const char* file;
    // May be empty, as for the files that are only an animation; then the row checks just the
    // loading, that something was built, and the timeline.
    std::vector<Child> children;
    // True demands a timeline that can be played. False demands nothing: a layout that has a
    // timeline anyway still passes.
    bool animated;
};

// Tests by dynamic_cast, so a class derived from the wanted one counts as well. A null node fails
// every kind but Any, which accepts it; the caller therefore has to rule out null first.
bool isKind(engine::Node* node, Kind kind) {
    // Without a default case, a compiler that warns about unhandled enumerators points here when
    // Kind grows.
    switch (kind) {
        case Kind::Any:
            return true;
        case Kind::Button:
            return dynamic_cast<engine::Button*>(node) != nullptr;
        case Kind::CheckBox:
            return dynamic_cast<engine::CheckBox*>(node) != nullptr;
        case Kind::BitmapText:
            return dynamic_cast<engine::TextBMFont*>(node) != nullptr;
        case Kind::Sprite:
            return dynamic_cast<engine::Sprite*>(node) != nullptr;
    }
    // Reached only by a value outside the enumerators. It gives the function a result on every
    // path and makes such a value fail the check.
    return false;
}

// Carries no state of its own: each row builds a fresh stage, so no row depends on what another
// one loaded.
class DialogLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Loads the row's file through the real reader, then checks in order of severity: no complaint in
// the log, something built at all, each listed child present and of its type, and last the
// timeline. The earlier checks explain a failure of the later ones.
TEST_P(DialogLayoutTest, HoldsEveryNamedChild) {
    // Declared first and so destroyed last: the layout's nodes and the log capture are gone before
    // the stage is.
    game_test::DialogStage stage;
    // Has to exist before the file is loaded, since the messages of interest are written during
    // the load.
    engine::LogCapture log;
    // Gives back both the node tree and its timeline. The layout stays in this local for the whole
    // test, because the nodes looked up below are plain pointers into its tree.
    engine::Layout layout = engine::LayoutReader::loadWithTimeline(GetParam().file);
    // Only lines that name this file count as failures, so unrelated messages in the log do no
    // harm. The offending line is printed with the failure, which usually tells what the reader
    // objected to.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(GetParam().file), std::string::npos) << line;
    // Either part is enough, since the two counts are added: a root with no children passes if the
    // timeline has tracks, and a still layout passes with children alone. With 0 + 0 the test
    // stops here, as each lookup below would only repeat the same failure.
    ASSERT_GT(layout.root->getChildrenCount() + layout.timeline->getTracks().size(), 0u)
        << "nothing was built";
    // Children the file holds beyond the list are not reported, so a layout may gain nodes freely.
    // A dialog that starts to look up another child needs a new entry in its row.
    for (const Child& c : GetParam().children) {
        engine::Node* node = engine::findNodeByPath(layout.root.get(), c.path);
        // Ends the test at the first missing child, so later entries of the row stay unchecked
        // until it is found. It also keeps null away from isKind(), where Kind::Any would let it
        // pass.
        ASSERT_NE(node, nullptr) << c.path;
        // Only records the failure and goes on, so one run lists all the children of a wrong type
        // up to the first missing one.
        EXPECT_TRUE(isKind(node, c.kind)) << c.path << " has the wrong type";
    }
    // Both conditions are needed: a timeline may have a length but no tracks, or tracks but no
    // length, and neither would show any movement.
    if (GetParam().animated) {
        EXPECT_GT(layout.timeline->getDuration(), 0);
        EXPECT_FALSE(layout.timeline->getTracks().empty());
    }
}

using K = Kind;
// One row per layout, though a file may appear under two names: BagButton and BoosterBag both load
// dialog/Boosterbag.csb, the first also looking for its button. Where a layout numbers its
// repeated parts, a row names only some of them: Bag looks into 1 and 7, CoinShop into coinpack1
// and coinpack6, and what lies between is not looked up. To cover a new dialog, add a row with the
// paths its code uses, and choose Any unless the dialog depends on the child's type.
INSTANTIATE_TEST_SUITE_P(
    Files, DialogLayoutTest,
    ::testing::Values(
        LayoutCase{"OpenLevel",
                   "dialog/OpenLevelDlg.csb",
                   {{"win", K::Any},
                    {"nodeBtnPlay/btn_play", K::Button},
                    {"nodeBtnClose/btn_close", K::Button},
                    {"lbl_level", K::BitmapText},
                    {"node_bonusBooster1", K::Any},
                    {"node_bonusBooster2", K::Any},
                    {"node_bonusBooster3", K::Any}},
                   false},
        LayoutCase{"BonusBoosterNode",
                   "dialog/BonusBoosterNode.csb",
                   {{"node_unPrepared/BMLbl_usableLevel", K::BitmapText},
                    {"node_usable/chk", K::CheckBox},
                    {"node_usable/centerSprite", K::Sprite},
                    {"node_usable/sprite_mark", K::Any},
                    {"node_usable/usable_lbl_back", K::Any},
                    {"node_usable/BMLbl_usableCount", K::BitmapText},
                    {"node_unUsable/btn_unusable", K::Button},
                    {"node_unUsable/btn_unusable/centerCandy", K::Sprite}},
                   false},
        LayoutCase{"TargetIntro",
                   "dialog/efx_game_start.csb",
                   {{"targetNodeBox", K::Any},
                    {"targetNodeBox/target1", K::Any},
                    {"targetNodeBox/target2", K::Any},
                    {"targetNodeBox/target3", K::Any}},
                   true},
        LayoutCase{"Pause",
                   "dialog/PauseDlg.csb",
                   {{"btn_close", K::Button},
                    {"btn_quit", K::Button},
                    {"btn_retry", K::Button},
                    {"nodeMusic/chk_music", K::CheckBox},
                    {"nodeEffect/chk_effect", K::CheckBox}},
                   false},
        LayoutCase{"Win",
                   "dialog/GameWinDlg.csb",
                   {{"win", K::Any},
                    {"btn_continue/continue", K::Button},
                    {"btn_retry/retry", K::Button},
                    {"nodeBtnClose/btn_close", K::Button},
                    {"lbl_level", K::BitmapText},
                    {"BMLbl_score", K::BitmapText},
                    {"star_done1", K::Sprite},
                    {"star_done2", K::Sprite},
                    {"star_done3", K::Sprite}},
                   false},
        LayoutCase{"OutOfMoves",
                   "dialog/OutOfMoveDlg.csb",
                   {{"btn_playon1", K::Button},
                    {"btn_playon2", K::Button},
                    {"btn_playonvideo", K::Button},
                    {"node_gold/btn_plusGold", K::Button},
                    {"node_gold/BmLbl_totoalGold", K::BitmapText},
                    {"nodeBtnClose/btn_close", K::Button}},
                   false},
        LayoutCase{"Lose",
                   "dialog/GameLoseDlg.csb",
                   {{"lose", K::Any},
                    {"nodeBtnClose/btn_close", K::Button},
                    {"btn_retry/retry", K::Button},
                    {"BMLbl_score", K::BitmapText},
                    {"star_done1", K::Any},
                    {"star_done2", K::Any},
                    {"star_done3", K::Any}},
                   false},
        LayoutCase{"CoinShop",
                   "dialog/GetCoinDlg.csb",
                   {{"btn_close", K::Button},
                    {"coinpack1/btnbuy/lbl_cost", K::Any},
                    {"coinpack1/lbl_coin", K::BitmapText},
                    {"coinpack1/icon_noads", K::Sprite},
                    {"coinpack6/btnbuy", K::Button},
                    {"coinpack6/lbl_coin", K::BitmapText},
                    {"coinpack6/icon_noads", K::Sprite}},
                   false},
        LayoutCase{"BoosterBuy",
                   "dialog/BoosterBuyDlg.csb",
                   {{"main_panel", K::Sprite},
                    {"btn_getBooster", K::Button},
                    {"btn_getBooster/lbl_price", K::BitmapText},
                    {"node_gold/BmLbl_totoalGold", K::BitmapText},
                    {"node_gold/btn_plusGold", K::Button},
                    {"nodeBtnClose/btn_close", K::Button}},
                   false},
        LayoutCase{"BonusBoosterBuy",
                   "dialog/BonusBoosterBuyDlg.csb",
                   {{"mainPanel", K::Sprite},
                    {"mainSprite", K::Sprite},
                    {"btn_getBonusBooster", K::Button},
                    {"btn_getBonusBooster/lbl_cost", K::BitmapText},
                    {"node_gold/BmLbl_totoalGold", K::BitmapText},
                    {"nodeBtnClose/btn_close", K::Button}},
                   false},
        LayoutCase{"Bag",
                   "dialog/MyBagDlg.csb",
                   {{"btn_close", K::Button},
                    {"1/node_booster/centerSprite", K::Sprite},
                    {"1/node_booster/icon_total/BMlbl_total", K::BitmapText},
                    {"1/node_booster/button_add", K::Any},
                    {"1/node_booster/button", K::Button},
                    {"7/node_booster/centerSprite", K::Sprite},
                    {"7/node_booster/icon_total/BMlbl_total", K::BitmapText},
                    {"7/node_booster/button", K::Button}},
                   false},
        LayoutCase{"BagButton", "dialog/Boosterbag.csb", {{"btn", K::Button}}, true},
        LayoutCase{"WinAnimation", "dialog/win.csb", {}, true},
        LayoutCase{"LoseAnimation", "dialog/lose.csb", {}, true},
        LayoutCase{"ContinueButtonAnimation", "dialog/BtnContinue.csb", {}, true},
        LayoutCase{"RetryButtonAnimation", "dialog/BtnRetry.csb", {}, true},
        LayoutCase{"StarEffect", "effect/efx_gameWin.csb", {}, true},
        LayoutCase{"StartingScene",
                   "dialog/GameStartingScene.csb",
                   {{"rootNode", K::Any},
                    {"rootNode/tap_start_1", K::Any},
                    {"img_loadingbar", K::Any},
                    {"img_loadingbar/loadingbar", K::Any}},
                   true},
        LayoutCase{
            "GameLoadingScene", "dialog/GameLoadingScene.csb", {{"image", K::Sprite}}, false},
        LayoutCase{"Attention",
                   "dialog/AttentionDlg.csb",
                   {{"btn_playon", K::Button}, {"btn_quit", K::Button}},
                   false},
        LayoutCase{"MapHud",
                   "dialog/LevelSelect.csb",
                   {{"node_gold/BmLbl_totoalGold", K::BitmapText},
                    {"node_gold/btn_plusGold", K::Button},
                    {"node_settingBtn/btn_setting", K::Button},
                    {"btnDaily/_btn_daily", K::Button},
                    {"btnDaily/lbtime", K::BitmapText},
                    {"img_levelbottom/node_MapBtn/btn_map", K::Button},
                    {"img_levelbottom/boosterbag/btn", K::Button},
                    {"img_levelbottom/giftbox/btn", K::Button}},
                   false},
        LayoutCase{"MapSegments",
                   "dialog/LevelSelectScene.csb",
                   {{"bg_map_ep0", K::Any},
                    {"bg_map_ep1/level/level_1/button", K::Button},
                    {"bg_map_ep2/level/level_10/label", K::BitmapText},
                    {"bg_map_ep3/ani/cloud", K::Any},
                    {"bg_map_ep4/level/level_5/star_3", K::Sprite},
                    {"maplock", K::Any}},
                   false},
        LayoutCase{"LevelButton",
                   "dialog/LevelButton.csb",
                   {{"button", K::Button},
                    {"label", K::BitmapText},
                    {"star_1", K::Sprite},
                    {"star_2", K::Sprite},
                    {"star_3", K::Sprite}},
                   false},
        LayoutCase{"MapNavigation",
                   "dialog/MapDlgNew.csb",
                   {{"btn_close", K::Button}, {"scroll", K::Any}},
                   false},
        LayoutCase{"MapNavigationRow",
                   "dialog/MapNavNode.csb",
                   {{"btn_mapnav", K::Button}, {"label_star/lbl_starnumber", K::BitmapText}},
                   false},
        LayoutCase{"DailyButton", "dialog/DailyBtn.csb", {}, true},
        LayoutCase{"BoosterBag", "dialog/Boosterbag.csb", {}, true},
        LayoutCase{"StarBox", "dialog/Box.csb", {}, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The dialogs opened from the map, and their parts.
INSTANTIATE_TEST_SUITE_P(
    MapFiles, DialogLayoutTest,
    ::testing::Values(
        LayoutCase{"DailyBonus",
                   "dialog/DailyBonusDlg.csb",
                   {{"btn_close", K::Button},
                    {"btnClaim", K::Button},
                    {"lbl_time", K::BitmapText},
                    {"1", K::Any},
                    {"5", K::Any},
                    {"9", K::Any}},
                   false},
        LayoutCase{"DailyBonusDay",
                   "dialog/DailyBonusNode.csb",
                   {{"icon_daily", K::Sprite},
                    {"lbl_count", K::BitmapText},
                    {"lbl_day", K::BitmapText},
                    {"icon_yes", K::Any}},
                   false},
        LayoutCase{"DailyButton", "dialog/DailyBtn.csb", {}, true},
        LayoutCase{"Stars",
                   "dialog/MyStarsDlg.csb",
                   {{"btn_close", K::Button}, {"btnClaim", K::Button}, {"lvLevelGroup", K::Any}},
                   false},
        LayoutCase{"StarGroup",
                   "dialog/MyStarGroupNode.csb",
                   {{"item_bg", K::Any},
                    {"lbl_level", K::BitmapText},
                    {"lbl_star", K::BitmapText},
                    {"img_loadingbar", K::Any},
                    {"loadingbar_star", K::Any},
                    {"icon_star", K::Any},
                    {"starbox", K::Any},
                    {"starbox/btn", K::Button}},
                   false},
        LayoutCase{"Box", "dialog/Box.csb", {{"btn", K::Button}, {"icon_reward", K::Sprite}}, true},
        LayoutCase{"RewardBox",
                   "dialog/RewardDlg.csb",
                   {{"rewardbox", K::Any},
                    {"rewardbox/icon_reward", K::Sprite},
                    {"btnClaim", K::Button},
                    {"btn_close", K::Button}},
                   false},
        LayoutCase{"MoreStars",
                   "dialog/MyMoreStarsDlg.csb",
                   {{"btn_close", K::Button}, {"btnClaim", K::Button}, {"lvLevelGroup", K::Any}},
                   false},
        LayoutCase{"LevelButton",
                   "dialog/LevelButton.csb",
                   {{"button", K::Button},
                    {"label", K::BitmapText},
                    {"star_1", K::Any},
                    {"star_2", K::Any},
                    {"star_3", K::Any}},
                   false},
        LayoutCase{"Rate",
                   "dialog/RateDlg.csb",
                   {{"btn_close", K::Button},
                    {"btn_rate", K::Button},
                    {"btn_no", K::Button},
                    {"rewardNode", K::Any}},
                   false},
        LayoutCase{"Setting",
                   "dialog/SettingDlg.csb",
                   {{"btn_close", K::Button},
                    {"btn_rate", K::Button},
                    {"nodeMusic/chk_music", K::CheckBox},
                    {"nodeEffect/chk_effect", K::CheckBox}},
                   false},
        LayoutCase{"Attention",
                   "dialog/AttentionDlg.csb",
                   {{"btn_playon", K::Button}, {"btn_quit", K::Button}},
                   false},
        LayoutCase{"CoinCollect", "effect/coinCollect.csb", {{"coin_1", K::Sprite}}, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
