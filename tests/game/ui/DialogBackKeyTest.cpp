// The back key on each dialog of a play: which ones close, what they lead to
// and when, and which leave the key to the scene behind.
#include "engine/base/RefPtr.h"
#include "game/level/Level.h"
#include "game/ui/BagCollectEffect.h"
#include "game/ui/CoinCollectEffect.h"
#include "game/ui/DailyBonusDialog.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GamePauseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/MoreStarsDialog.h"
#include "game/ui/MyStarsDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/RateDailog.h"
#include "game/ui/RewardBoxDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/TargetStartDialog.h"
#include "game/ui/UpdateAttentionDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// One row of the table: how to build a dialog and what the back key must do to it. Rows are
// written as plain brace lists, so the order of the fields is part of the format.
struct BackKeyCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its suite.
    const char* name;
    // Builds the dialog and wires its outcomes to write into `events`.
    std::function<Popup*(Level& level, Events& events)> make;
    bool closes;
    // True when the key is passed on to the scene under the dialog. It is separate from `closes`,
    // since a dialog can swallow the key and still stay open.
    bool reachesScene;
    Events atOnce;    // written as the key is released
    Events onceGone;  // and by the time the dialog has slid out
};

class DialogBackKeyTest : public ::testing::TestWithParam<BackKeyCase> {};

// Shows the dialog, releases the back key once and checks twice: right at the release, then after
// the slide out or, for a dialog that stays, after half a second.
TEST_P(DialogBackKeyTest, AnswersTheBackKey) {
    const BackKeyCase& c = GetParam();
    game_test::DialogStage stage;
    Level level;
    // Some dialogs are built from the level, so it gets a number and one goal; targetCount has to
    // match the number of goals filled in.
    level.number = 7;
    level.targetCount = 1;
    level.targets[0] = {1, 20};
    Events events;
    // The reference keeps the dialog alive after it leaves the scene, so it can still be asked
    // about its state. The level and the events are declared earlier and therefore outlive it, as
    // its callbacks refer to them.
    engine::RefPtr<Popup> dialog = c.make(level, events);
    ASSERT_TRUE(stage.showAndSettle(dialog.get()));
    // Whatever the dialog reported while opening is dropped, so the lists below hold only what the
    // key caused.
    events.clear();
    stage.harness.keyReleased(engine::KeyCode::Back);
    EXPECT_EQ(events, c.atOnce);
    EXPECT_EQ(stage.keysBeneath, c.reachesScene ? 1 : 0);
    if (c.closes) {
        EXPECT_TRUE(dialog->isClosing());
        ASSERT_TRUE(stage.runUntilClosed(dialog.get()));
    } else {
        // Long enough for a close begun by mistake to show before the parent is checked.
        stage.seconds(0.5f);
        EXPECT_EQ(dialog->getParent(), stage.scene()) << "still open";
    }
    // The list is cumulative and is not cleared after the first check. Pause expects {"resume"}
    // both times: the callback runs at the release and must not run again when the dialog is gone.
    EXPECT_EQ(events, c.onceGone);
}

// Lets a callback record its outcome in one expression; the callbacks in the table ignore the
// returned reference.
Events& push(Events& events, const char* what) {
    events.push_back(what);
    return events;
}

// Where a dialog has several outcomes, all those wired here write different words, so taking the
// wrong way out fails as surely as taking none. An empty `atOnce` with a filled `onceGone` means
// the outcome must wait for the slide out.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogBackKeyTest,
    ::testing::Values(BackKeyCase{"PreLevel",
                                  [](Level& level, Events& events) -> Popup* {
                                      auto* d = OpenLevelDialog::createWithLevel(&level);
                                      // Wired although it must stay silent: the back key has its
                                      // own callback, and running this one instead of it, or as
                                      // well, would change the list.
                                      d->onCloseButton = [&events] { push(events, "closeButton"); };
                                      d->onBackKeyCloseCallback = [&events] {
                                          push(events, "back");
                                      };
                                      return d;
                                  },
                                  true,
                                  false,
                                  {},
                                  {"back"}},
                      BackKeyCase{"TargetIntro",
                                  [](Level& level, Events& events) -> Popup* {
                                      auto* d = TargetStartDialog::createWithLevel(&level);
                                      d->onCloseCallback = [&events] { push(events, "closed"); };
                                      return d;
                                  },
                                  true,
                                  false,
                                  {},
                                  {"closed"}},
                      BackKeyCase{"Pause",
                                  [](Level&, Events& events) -> Popup* {
                                      auto* d = GamePauseDialog::create();
                                      // The only row that reports at the release, before the
                                      // dialog has slid out.
                                      d->onResume = [&events] { push(events, "resume"); };
                                      d->onQuit = [&events] { push(events, "quit"); };
                                      return d;
                                  },
                                  true,
                                  false,
                                  {"resume"},
                                  {"resume"}},
                      BackKeyCase{"Win",
                                  [](Level& level, Events& events) -> Popup* {
                                      auto* d = GameWinDialog::createWithLevel(&level, {900, 2});
                                      // Neither outcome may be reported: the win dialog stays open
                                      // and the key goes to the scene beneath, which decides.
                                      d->onEndGame = [&events] { push(events, "endGame"); };
                                      d->onNextLevel = [&events] { push(events, "next"); };
                                      return d;
                                  },
                                  false,
                                  true,
                                  {},
                                  {}},
                      BackKeyCase{"OutOfMoves",
                                  [](Level&, Events& events) -> Popup* {
                                      auto* d = OutOfMoveDialog::create(1);
                                      // Back counts as giving up, never as continuing, and is
                                      // reported only once the dialog is gone.
                                      d->onGiveUp = [&events] { push(events, "giveUp"); };
                                      d->onContinue = [&events](bool) { push(events, "continue"); };
                                      return d;
                                  },
                                  true,
                                  false,
                                  {},
                                  {"giveUp"}},
                      BackKeyCase{"Lose",
                                  [](Level& level, Events& events) -> Popup* {
                                      auto* d = GameLoseDialog::create(level.number);
                                      // Back ends the game here; "retry" in the list would mean it
                                      // had started the level again.
                                      d->onEndGame = [&events] { push(events, "endGame"); };
                                      d->onRetry = [&events] { push(events, "retry"); };
                                      return d;
                                  },
                                  true,
                                  false,
                                  {},
                                  {"endGame"}}),
    [](const ::testing::TestParamInfo<BackKeyCase>& info) { return info.param.name; });

// The dialogs of the map close on the back key and lead nowhere; the two
// fly-ins keep going, so the coins and the icon still arrive.
BackKeyCase closesQuietly(const char* name, std::function<Popup*()> make) {
    // `make` is captured by value because the row is stored and run long after this call returns.
    // It is not given `events`, so these rows test only that the dialog closes and that the key
    // stops there.
    return {name, [make](Level&, Events&) { return make(); }, true, false, {}, {}};
}
BackKeyCase keepsFlying(const char* name, std::function<Popup*()> make) {
    // Differs from closesQuietly() only in `closes`: the effect swallows the key, so the scene
    // does not get it, yet stays up.
    return {name, [make](Level&, Events&) { return make(); }, false, false, {}, {}};
}

// The suite prefix keeps these test names apart from those of the first table. The lambdas return
// their own dialog types, which std::function converts to Popup*.
INSTANTIATE_TEST_SUITE_P(
    MapDialogs, DialogBackKeyTest,
    ::testing::Values(closesQuietly("DailyBonus", [] { return DailyBonusDialog::create(); }),
                      closesQuietly("Stars", [] { return MyStarsDialog::create(); }),
                      closesQuietly("MoreStars", [] { return MoreStarsDialog::create(); }),
                      closesQuietly("RewardBox",
                                    [] { return RewardBoxDialog::createWithGroup(1); }),
                      closesQuietly("Rate", [] { return RateDailog::create(); }),
                      closesQuietly("Setting", [] { return SettingDialog::create(); }),
                      closesQuietly("Attention", [] { return UpdateAttentionDlg::create(); }),
                      keepsFlying("CoinCollect", [] { return CoinCollectEffect::create(); }),
                      keepsFlying("BagCollect",
                                  [] {
                                      // The icon name is set before the effect is returned, so it
                                      // is in place by the time the test shows it.
                                      auto* effect = BagCollectEffect::create();
                                      effect->iconFrameName =
                                          "images/plist/dialog3/magic_hammer.png";
                                      return effect;
                                  })),
    [](const ::testing::TestParamInfo<BackKeyCase>& info) { return info.param.name; });

}  // namespace
