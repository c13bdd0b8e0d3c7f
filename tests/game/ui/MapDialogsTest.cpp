// The rating, settings and attention dialogs and the coin and bag fly-ins,
// driven by taps over stores of chosen progress; and every dialog of the map
// without its layout.
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/BagCollectEffect.h"
#include "game/ui/CoinCollectEffect.h"
#include "game/ui/DailyBonusDialog.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/MapLinks.h"
#include "game/ui/MoreStarsDialog.h"
#include "game/ui/MyStarsDialog.h"
#include "game/ui/RateDailog.h"
#include "game/ui/RewardBoxDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UpdateAttentionDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Replaces the shared audio engine with a recorder and points the static hooks of the map and the
// rating dialog at counters, so a test can tap a button and then read which sounds, coin effects
// and rating calls followed. The hooks and sound switches are static and outlive a test, which is
// why SetUp and TearDown set them on both sides of it.
class MapDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto recorder = std::make_unique<engine::RecordingAudioEngine>();
        // The raw pointer has to be taken before the move, which leaves recorder empty.
        audio_ = recorder.get();
        engine::AudioEngine::setShared(std::move(recorder));
        // Dummy text stands in for each listed sound, so that a name from either table has a file
        // behind it in the stage's assets.
        for (const char* effect : SoundManager::szEffectFiles)
            stage_.store.assets().write(effect, "effect");
        for (const char* tune : SoundManager::szMusicFiles)
            stage_.store.assets().write(tune, "tune");
        // The switches are static, so they are loaded from this stage's store and not left as the
        // process last had them.
        SoundManager::readSettings();
        // A map under the dialogs: its layer is the stage's scene.
        MapLinks::mapLayer = [this] { return static_cast<engine::Node*>(stage_.scene()); };
        // Counts the requests for the coin effect; no fly-in is shown, so the rating tests see
        // just the payment and the call.
        MapLinks::onCoinCollect = [this] { ++coinEffects_; };
        RateDailog::rateApp = [this] { ++ratings_; };
    }
    // The hooks capture this fixture and must be dropped before it is destroyed. The scene flag
    // goes back to true because some tests set it to false, and a later test would otherwise start
    // away from the map.
    void TearDown() override {
        MapLinks::clear();
        RateDailog::rateApp = nullptr;
        GameState::_isLevelScene = true;
        // Takes the recorder out of the shared slot that owned it, so audio_ must not be used
        // after this line.
        engine::AudioEngine::setShared(nullptr);
        SoundManager::_bgMusicOn = SoundManager::_effectsOn = true;
    }
    // Looks through the direct children of the scene by dynamic type and returns the last match,
    // or null if there is none. The pointer is borrowed from the scene.
    template <typename T>
    T* openDialog() const {
        T* found = nullptr;
        for (engine::Node* child : stage_.scene()->getChildren())
            if (auto* d = dynamic_cast<T*>(child)) found = d;
        return found;
    }
    // The click is the effect at index 1 of the table. The count runs over everything recorded so
    // far, so tests take it before a tap and compare the difference.
    size_t clicks() const {
        const auto& played = audio_->effectsPlayed();
        return static_cast<size_t>(
            std::count(played.begin(), played.end(), SoundManager::szEffectFiles[1]));
    }

    game_test::DialogStage stage_;
    // Borrowed: the shared engine slot owns the recorder from SetUp until TearDown.
    engine::RecordingAudioEngine* audio_ = nullptr;
    int coinEffects_ = 0;
    int ratings_ = 0;
};

// ---- rating ----

TEST_F(MapDialogsTest, RatingPaysTwoHundredCoinsOncePastLevelFifteen) {
    struct Step {
        const char* what;
        int topLevel;
        bool mapActive;
        bool rewardShown;
        int coinsAfter;
    };
    // The steps share one store and depend on their order. Rating at level 15 pays nothing but
    // sets the rated flag, so the second step, at level 16 where a new rater would be paid, still
    // ends with 0 coins.
    const Step steps[] = {
        {"at level 15 there is no reward", 15, true, false, 0},
        {"the flag is kept: no reward later either", 16, true, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        GameData::getInstance()->setTopLevel(s.topLevel);
        GameState::_isLevelScene = s.mapActive;
        // The reference keeps the dialog alive after it leaves the scene, so its state can still
        // be asked for once it has closed.
        engine::RefPtr<RateDailog> dialog = RateDailog::showRateDialog(stage_.scene());
        ASSERT_NE(dialog, nullptr);
        // Gives the dialog time to finish its entrance, so that the tap lands on the button where
        // it comes to rest.
        stage_.seconds(1.2f);
        EXPECT_EQ(dialog->rewardNode->isVisible(), s.rewardShown);
        stage_.tap(dialog->rateButton);
        EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
        EXPECT_EQ(GameData::getInstance()->getTotalGold(), s.coinsAfter);
    }
    // Both taps reach the rating hook: the missing reward does not stop the rating itself.
    EXPECT_EQ(ratings_, 2);
    EXPECT_EQ(coinEffects_, 0);
}

TEST_F(MapDialogsTest, ANewRaterPastLevelFifteenGetsTheCoinsAndTheirEffect) {
    // Level 16 is the first level past the limit of 15, so this is the lowest top level that pays.
    GameData::getInstance()->setTopLevel(16);
    engine::RefPtr<RateDailog> dialog = RateDailog::showRateDialog(stage_.scene());
    stage_.seconds(1.2f);
    EXPECT_TRUE(dialog->withReward);
    EXPECT_TRUE(dialog->rewardNode->isVisible());
    stage_.tap(dialog->rateButton);
    // A second payment would show as 400 coins and a second effect; the checks below expect 200,
    // one effect and one rating.
    stage_.tap(dialog->rateButton);  // during the slide-out
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 200);
    EXPECT_EQ(coinEffects_, 1);
    EXPECT_EQ(ratings_, 1);
    // After the restart the flag and the coins have to come from the store, which proves that both
    // were written and not just held in memory.
    stage_.store.restart();
    EXPECT_TRUE(GameData::getInstance()->isRateClickOk());
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 200);
    engine::RefPtr<RateDailog> later = RateDailog::create();
    EXPECT_FALSE(later->withReward);
}

TEST_F(MapDialogsTest, RatingFromAGameSceneOrWithoutAMapPaysNothing) {
    GameData::getInstance()->setTopLevel(30);
    // Level 30 alone would earn the reward, so the scene flag is what withholds it. The rating is
    // still recorded, which means the coins cannot be collected later from the map.
    GameState::_isLevelScene = false;
    engine::RefPtr<RateDailog> dialog = RateDailog::showRateDialog(stage_.scene());
    stage_.seconds(1.2f);
    stage_.tap(dialog->rateButton);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 0);
    EXPECT_TRUE(GameData::getInstance()->isRateClickOk());
}

TEST_F(MapDialogsTest, AnUnreadableRatingFlagCountsAsRatedAndStaysAsStored) {
    GameData::getInstance()->setTopLevel(30);
    // Text that is neither true nor false is read as already rated, so a damaged value can't pay
    // the coins again. Reading must not rewrite it either, hence the check on the raw string
    // below.
    stage_.store.shared().setStringForKey(store_keys::kRateOk, "perhaps");
    EXPECT_TRUE(GameData::getInstance()->isRateClickOk());
    engine::RefPtr<RateDailog> dialog = RateDailog::create();
    EXPECT_FALSE(dialog->withReward);
    EXPECT_EQ(stage_.store.shared().getStringForKey(store_keys::kRateOk), "perhaps");
    // A stored false (or 0) is read as not rated.
    stage_.store.shared().setIntegerForKey(store_keys::kRateOk, 0);
    EXPECT_FALSE(GameData::getInstance()->isRateClickOk());
}

TEST_F(MapDialogsTest, NotNowAndCloseOnlyClose) {
    GameData::getInstance()->setTopLevel(30);
    // Runs the same checks for both buttons through a pointer to member. The rated flag stays
    // unset between the rounds, so the second dialog opens under the same conditions as the first.
    for (engine::Button* RateDailog::*button : {&RateDailog::noButton, &RateDailog::closeButton}) {
        engine::RefPtr<RateDailog> dialog = RateDailog::showRateDialog(stage_.scene());
        stage_.seconds(1.2f);
        // Taken after the dialog has opened, so the single click counted below belongs to the
        // closing button.
        const size_t before = clicks();
        stage_.tap((*dialog).*button);
        EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
        EXPECT_EQ(clicks(), before + 1);
    }
    EXPECT_FALSE(GameData::getInstance()->isRateClickOk());
    EXPECT_EQ(ratings_, 0);
}

// ---- settings ----

TEST_F(MapDialogsTest, SettingsSwitchesAreStoredAndClickOnlyWithEffectsOn) {
    engine::RefPtr<SettingDialog> dialog = SettingDialog::showSettingDialog(stage_.scene());
    ASSERT_NE(dialog, nullptr);
    stage_.seconds(1.2f);
    EXPECT_TRUE(dialog->musicCheck->isSelected());
    EXPECT_TRUE(dialog->effectCheck->isSelected());

    size_t before = clicks();
    // The switch takes effect before the click would sound: turning effects off is therefore
    // silent, and turning them on is already audible.
    stage_.tap(dialog->effectCheck);
    EXPECT_FALSE(SoundManager::_effectsOn);
    EXPECT_EQ(clicks(), before) << "turning effects off makes no click";
    stage_.tap(dialog->effectCheck);
    EXPECT_TRUE(SoundManager::_effectsOn);
    EXPECT_EQ(clicks(), before + 1) << "turning them on clicks";

    // Music has to be playing first, or there would be nothing for the switch to pause.
    SoundManager::playBgMusic(SoundManager::kMusicMenu, true);
    stage_.tap(dialog->musicCheck);
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(audio_->isMusicPaused());
    stage_.store.restart();
    // The static switches would keep their values through a restart of the store, so they are read
    // again. Music off and effects on then shows that the two are stored apart.
    SoundManager::readSettings();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(SoundManager::_effectsOn);
    // A new dialog takes its check marks from the restored switches, not from the earlier dialog.
    engine::RefPtr<SettingDialog> again = SettingDialog::create();
    EXPECT_FALSE(again->musicCheck->isSelected());
    EXPECT_TRUE(again->effectCheck->isSelected());
}

TEST_F(MapDialogsTest, TheRateButtonSwapsSettingsForTheRatingDialog) {
    engine::RefPtr<SettingDialog> dialog = SettingDialog::showSettingDialog(stage_.scene());
    stage_.seconds(1.2f);
    const size_t before = clicks();
    stage_.tap(dialog->rateButton);
    EXPECT_EQ(clicks(), before) << "no click of its own";
    EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
    // The rating dialog is looked up in the same scene after the settings have gone, so one
    // replaces the other and they don't end up stacked.
    RateDailog* rate = openDialog<RateDailog>();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->getLocalZOrder(), Popup::kZOrder);
}

// ---- attention ----

TEST_F(MapDialogsTest, TheAttentionDialogCarriesTheEarlierLevelOverOrLeavesIt) {
    struct Case {
        const char* what;
        int earlier;  // "CurrentLevel"
        int topLevel;
        bool keep;  // "btn_quit", else "btn_playon"
        int topAfter;
    };
    // Keeping takes the higher of the two levels, limited to 61: 12 against 5 gives 12, 3 against
    // 9 gives 9, and 5000 against 5 gives 61. Playing on ignores the earlier level, so 5 stays 5.
    const Case cases[] = {
        {"keeping a higher earlier level", 12, 5, true, 12},
        {"keeping a lower earlier level", 3, 9, true, 9},
        {"playing on", 12, 5, false, 5},
        {"an earlier level beyond the catalogue stops at its end", 5000, 5, true, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::KeyValueStore& store = stage_.store.shared();
        // Each case on a player's first top level: the store never takes a
        // lower one, so the last case's would stand.
        store.deleteValueForKey(store_keys::kTopLevel);
        // Makes GameData start again from the store, now without a top level; the value it held
        // from the case before would otherwise still count.
        stage_.store.restart();
        GameData::getInstance()->setTopLevel(c.topLevel);
        store.setIntegerForKey(store_keys::kCurrentLevel, c.earlier);
        int closed = 0;
        engine::RefPtr<UpdateAttentionDlg> dialog =
            UpdateAttentionDlg::showAttentionDialog(stage_.scene(), [&closed] { ++closed; });
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLocalZOrder(), UpdateAttentionDlg::kZOrder);
        stage_.seconds(1.2f);
        const size_t before = clicks();
        stage_.tap(c.keep ? dialog->quitButton : dialog->playOnButton);
        EXPECT_EQ(clicks(), before) << "silent buttons";
        EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
        EXPECT_EQ(closed, 1);
        // Read back after a restart, so topLevel is the stored result and not one left in memory.
        stage_.store.restart();
        EXPECT_EQ(GameData::getInstance()->topLevel, c.topAfter);
        // Either answer removes the earlier level, and with it the reason to ask again.
        EXPECT_FALSE(store.hasKey(store_keys::kCurrentLevel));
    }
}

TEST_F(MapDialogsTest, TheBackKeyClosesTheAttentionDialogAndKeepsTheQuestion) {
    stage_.store.shared().setIntegerForKey(store_keys::kCurrentLevel, 12);
    // Passing no close callback is allowed, and closing has to cope with that.
    engine::RefPtr<UpdateAttentionDlg> dialog =
        UpdateAttentionDlg::showAttentionDialog(stage_.scene(), nullptr);
    stage_.seconds(1.2f);
    stage_.harness.keyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
    // Back is not an answer: the earlier level stays stored for the next time, and the top level
    // remains at its starting value of 1.
    EXPECT_EQ(stage_.store.shared().getIntegerForKey(store_keys::kCurrentLevel), 12);
    EXPECT_EQ(GameData::getInstance()->topLevel, 1);
}

// ---- the fly-ins ----

// Every number a label showed, in order, sampled each frame.
std::vector<std::string> labelSteps(game_test::DialogStage& stage, engine::TextBMFont* label,
                                    Popup* effect) {
    std::vector<std::string> seen;
    // The condition doubles as the sampler. It notes the label whenever the text differs from the
    // last entry, so a label that never changes yields one entry, and it ends the run once the
    // effect has left its parent.
    stage.harness.runUntil(
        [&] {
            if (seen.empty() || seen.back() != label->getString())
                seen.push_back(label->getString());
            return effect->getParent() == nullptr;
        },
        5);
    return seen;
}

TEST_F(MapDialogsTest, CoinsCountTheLabelToTheBalanceInEvenSteps) {
    struct Case {
        const char* what;
        int shown, balance;
        std::vector<std::string> steps;
    };
    // Eight coins fly: the label moves by (balance − shown) / 8, then lands exactly.
    const Case cases[] = {
        {"up", 100, 205, {"100", "113", "126", "139", "152", "165", "178", "191", "205"}},
        {"down after a purchase",
         300,
         205,
         {"300", "289", "278", "267", "256", "245", "234", "223", "205"}},
        {"nothing to add", 50, 50, {"50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The balance is already final before the flight starts; the effect changes what the label
        // shows, not what the player owns.
        GameData::getInstance()->setTotalGold(c.balance);
        engine::RefPtr<engine::TextBMFont> label =
            engine::TextBMFont::create(std::to_string(c.shown), "Font/fnt_common.fnt");
        label->setPosition(400, 760);
        stage_.scene()->addChild(label.get());
        audio_->clearCalls();
        // Marks where this case begins in the recording, so sounds of the earlier cases are left
        // out of the comparison.
        const size_t played = audio_->effectsPlayed().size();
        engine::RefPtr<CoinCollectEffect> effect = CoinCollectEffect::create();
        effect->targetLabel = label.get();
        effect->showOn(stage_.scene(), 25);
        EXPECT_EQ(labelSteps(stage_, label.get(), effect.get()), c.steps);
        EXPECT_EQ(effect->getParent(), nullptr) << "closed after the last coin";
        const std::vector<std::string> sounds(audio_->effectsPlayed().begin() + played,
                                              audio_->effectsPlayed().end());
        // The same two sounds are expected in each case, even when the balance falls or stays the
        // same.
        EXPECT_EQ(sounds,
                  (std::vector<std::string>{"music/sound_CoinAdd.wav", "music/sound_CoinPay.wav"}));
        label->removeFromParent();
    }
}

TEST_F(MapDialogsTest, ACoinAnimationWithoutCoinsStillEndsOnTheBalance) {
    engine::Files::shared().setSearchPaths({});  // the coin animation is missing
    GameData::getInstance()->setTotalGold(75);
    engine::RefPtr<engine::TextBMFont> label =
        engine::TextBMFont::create("10", "Font/fnt_common.fnt");
    stage_.scene()->addChild(label.get());
    engine::RefPtr<CoinCollectEffect> effect = CoinCollectEffect::create();
    effect->targetLabel = label.get();
    effect->showOn(stage_.scene(), 25);
    // With no coins to land, nothing would count the label up step by step, so the effect has to
    // close by itself and set the balance directly.
    EXPECT_TRUE(stage_.runUntilClosed(effect.get(), 2)) << "it never blocks the screen for good";
    EXPECT_EQ(label->getString(), "75");
}

TEST_F(MapDialogsTest, TheBagIconFliesToItsTargetThenCallsBackOnce) {
    engine::RefPtr<engine::Node> bag = engine::Node::create();
    bag->setContentSize({80, 80});
    bag->setPosition(60, 60);
    stage_.scene()->addChild(bag.get());
    int arrived = 0;
    engine::RefPtr<BagCollectEffect> effect = BagCollectEffect::create();
    effect->target = bag.get();
    effect->iconFrameName = "images/plist/dialog3/magic_hammer.png";
    effect->startPosition = {240, 500};
    effect->onArrive = [&arrived] { ++arrived; };
    effect->showOn(stage_.scene(), 25);
    stage_.seconds(0.5f);
    engine::RefPtr<engine::Node> icon;
    // The mask and the icon are the children expected here, so whichever is not the mask is the
    // icon. The reference keeps it valid if the effect removes it.
    for (engine::Node* child : effect->getChildren())
        if (child != effect->mask) icon = child;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(arrived, 0);
    // 0.1 s show move and 0.5 s wait behind it: about 95 % of its 0.4 s flight.
    stage_.seconds(0.48f);
    // The icon's position is relative to its parent, while the bag was placed in the scene, so it
    // is converted before comparing.
    const engine::Vec2 seen = icon->getParent()->convertToWorldSpace(icon->getPosition());
    EXPECT_NEAR(seen.x, 60 + 0.05f * 180, 6);
    EXPECT_NEAR(seen.y, 60 + 0.05f * 440, 6);
    EXPECT_TRUE(stage_.runUntilClosed(effect.get(), 3));
    EXPECT_EQ(arrived, 1);
}

// Uses a bare stage without the fixture, so the dialogs are opened here with no map hooks set up
// by the test.
TEST(MapDialogsMissingLayoutTest, EachLogsOneLineAndShowsNothing) {
    game_test::DialogStage stage;
    // No search path to the authored layouts: every file is missing.
    engine::Files::shared().setSearchPaths({});
    struct Case {
        const char* file;
        // Lambdas without captures convert to plain function pointers, which lets the different
        // factories share one table. Each reports whether it returned a dialog.
        bool (*open)(engine::Node*);
    };
    const Case cases[] = {
        {DailyBonusDialog::kLayoutFile,
         [](engine::Node* p) { return DailyBonusDialog::showDailyBonusDialog(p) != nullptr; }},
        {MyStarsDialog::kLayoutFile,
         [](engine::Node* p) { return MyStarsDialog::showMyStarsDialog(p) != nullptr; }},
        {MoreStarsDialog::kLayoutFile,
         [](engine::Node* p) { return MoreStarsDialog::showMoreStarsDialog(p) != nullptr; }},
        {RewardBoxDialog::kLayoutFile,
         [](engine::Node*) { return RewardBoxDialog::createWithGroup(1) != nullptr; }},
        {RateDailog::kLayoutFile,
         [](engine::Node* p) { return RateDailog::showRateDialog(p) != nullptr; }},
        {SettingDialog::kLayoutFile,
         [](engine::Node* p) { return SettingDialog::showSettingDialog(p) != nullptr; }},
        {UpdateAttentionDlg::kLayoutFile,
         [](engine::Node* p) {
             return UpdateAttentionDlg::showAttentionDialog(p, nullptr) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the counts don't add up over the table. One line
        // naming the file and one line in total means a missing layout is reported once, with no
        // follow-up messages.
        engine::LogCapture log;
        EXPECT_FALSE(c.open(stage.scene())) << c.file;
        EXPECT_EQ(log.count(c.file), 1u) << c.file;
        EXPECT_EQ(log.lines().size(), 1u) << c.file;
    }
    // A failed opening must leave nothing behind: no half-built child in the scene and no instance
    // pointer to a dialog that doesn't exist.
    EXPECT_EQ(stage.scene()->getChildrenCount(), 0u);
    EXPECT_EQ(DailyBonusDialog::_instance, nullptr);
}

}  // namespace
