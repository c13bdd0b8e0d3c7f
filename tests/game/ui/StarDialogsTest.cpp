// The star overview, its reward boxes and the more-stars list, driven by taps
// over stores of chosen progress; a box is paid once even when the game is
// killed right after it opened.
#include "game/ui/MyStarsDialog.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/progress/GameData.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/MapLinks.h"
#include "game/ui/MoreStarsDialog.h"
#include "game/ui/RewardBoxDialog.h"
#include "game/ui/UiHelpers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The cast gives null for a missing node as well as for one of another class, so both come back as
// "<no label>" and fail a comparison readably.
std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::TextBMFont*>(node);
    return label ? label->getString() : "<no label>";
}

// Sums over the booster types, which count from 1. A reward box may pay any type, so the tests
// compare totals before and after instead of guessing which count went up.
int boosterTotal() {
    int total = 0;
    for (int t = 1; t <= kBoosterTypeCount; ++t)
        total += GameData::getInstance()->getBoosterCount(static_cast<BoosterType>(t));
    return total;
}

// Every level of `first..last` won with `stars`.
void winLevels(int first, int last, int stars) {
    GameData* data = GameData::getInstance();
    for (int level = first; level <= last; ++level) data->setLevelStar(level, stars);
    // Flushed at once, because tests go on to restart the store or reopen it from its file, and
    // the stars have to be there by then.
    data->store->flush();
}

// The star dialog's row `i`: the group node inside its container.
engine::Node* rowNode(MyStarsDialog* dialog, size_t i) {
    // Gives null for a missing item or one without children, so that a check on the row fails
    // instead of reading past an empty list.
    engine::Node* item = dialog->list->getItem(i);
    return item && !item->getChildren().empty() ? item->getChildren()[0] : nullptr;
}

// Fixture over a catalogue whose size the derived class picks. The map's links are replaced by
// recorders, so a dialog that wants to start a level leaves its number in wentTo_ or selected_ and
// no map is needed.
class StarDialogsTest : public ::testing::Test {
protected:
    // 60 levels make four full groups of fifteen.
    explicit StarDialogsTest(int levels = 60) : stage_(levels) {}
    void SetUp() override {
        MapLinks::gotoLevel = [this](int level) { wentTo_.push_back(level); };
        // The map is handed the button itself, and the level number travels in its tag.
        MapLinks::onSelectLevel = [this](engine::Node* b) { selected_.push_back(b->getTag()); };
    }
    // The links are static and their lambdas capture this fixture, so they must be gone before it
    // is destroyed.
    void TearDown() override { MapLinks::clear(); }

    MyStarsDialog* openStars() {
        MyStarsDialog* dialog = MyStarsDialog::showMyStarsDialog(stage_.scene());
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a pointer.
        EXPECT_NE(dialog, nullptr);
        stage_.seconds(1.2f);
        return dialog;
    }
    // The popups open on the stage, newest last.
    template <typename T>
    T* openDialog() const {
        // Looks at the scene's direct children and lets later matches replace earlier ones, so the
        // newest dialog of the type wins. The result is null when there is none; a dialog still on
        // its way out counts as open.
        T* found = nullptr;
        for (engine::Node* child : stage_.scene()->getChildren())
            if (auto* d = dynamic_cast<T*>(child)) found = d;
        return found;
    }

    game_test::DialogStage stage_;
    std::vector<int> wentTo_;
    std::vector<int> selected_;
};

class LongCatalogueStarsTest : public StarDialogsTest {
protected:
    // 66 groups of fifteen cover 990 levels, and the ten left over make row 67, at index 66.
    LongCatalogueStarsTest() : StarDialogsTest(1000) {}
};

TEST_F(LongCatalogueStarsTest, AThousandLevelsMakeSixtySevenRowsEndingOnTheLastTen) {
    GameData::getInstance()->setTopLevel(995);
    // Five of the last ten levels won with three stars each: 15 of 30, which is also the 50
    // percent the bar has to show.
    winLevels(991, 995, 3);
    MyStarsDialog* dialog = openStars();
    ASSERT_NE(dialog->list, nullptr);
    ASSERT_EQ(dialog->list->getItemCount(), 67u);
    engine::Node* last = rowNode(dialog, 66);
    EXPECT_EQ(textOf(ui::child(last, "lbl_level")), "Level 991 - 1000");
    EXPECT_EQ(textOf(ui::child(last, "lbl_star")), "15 / 30");
    EXPECT_FLOAT_EQ(ui::child<engine::LoadingBar>(last, "loadingbar_star")->getPercent(), 50);
    EXPECT_EQ(textOf(ui::child(rowNode(dialog, 0), "lbl_level")), "Level 1 - 15");
    // The top level's group is the last one: the list shows its bottom.
    EXPECT_NEAR(dialog->list->getItemRectInView(66).minY(), 0, 1);
}

TEST_F(LongCatalogueStarsTest, TheListEndsOnTheGroupOfTheTopLevel) {
    struct Case {
        int topLevel;
        size_t item;  // whose centre sits on the view's bottom edge
    };
    // Near the top the list cannot scroll that far: it shows its top.
    for (const Case& c : {Case{15, 1}, Case{16, 2}}) {
        GameData::getInstance()->setTopLevel(c.topLevel);
        engine::RefPtr<MyStarsDialog> dialog = openStars();
        // Row 0 touches the upper edge of the view, so the list is at its very top and could not
        // scroll back any further.
        EXPECT_NEAR(dialog->list->getItemRectInView(0).maxY(),
                    dialog->list->getContentSize().height, 1)
            << "top level " << c.topLevel;
        // Taken off the stage by hand so that the next round's dialog stands there alone.
        dialog->removeFromParent();
    }
    // Level 400 lies in 391 to 405, which is item 26, and 406 begins item 27. Either way it is the
    // item after the top level's own whose centre meets the bottom edge, and the pair checks that
    // the list moves on exactly where a group begins.
    for (const Case& c : {Case{400, 27}, Case{406, 28}}) {
        GameData::getInstance()->setTopLevel(c.topLevel);
        engine::RefPtr<MyStarsDialog> dialog = openStars();
        EXPECT_NEAR(dialog->list->getItemRectInView(c.item).midY(), 0, 1)
            << "top level " << c.topLevel;
        dialog->removeFromParent();
    }
    GameData::getInstance()->setTopLevel(1000);  // in the last group
    MyStarsDialog* dialog = openStars();
    // Item 66 has no following row to show half of, so the list rests on its bottom edge instead.
    EXPECT_NEAR(dialog->list->getItemRectInView(66).minY(), 0, 1);
}

TEST_F(StarDialogsTest, ALockedGroupShowsLockedAndItsBoxLeadsToItsFirstLevel) {
    GameData::getInstance()->setTopLevel(20);
    engine::RefPtr<MyStarsDialog> dialog = openStars();
    // Rows count from 0, so this is levels 31 to 45, while top level 20 lies in row 1. That row is
    // open and reads "0 / 45", and row 2 is the first locked one.
    engine::Node* locked = rowNode(dialog.get(), 2);
    EXPECT_EQ(textOf(ui::child(locked, "lbl_star")), "Locked");
    for (const char* part : {"img_loadingbar", "loadingbar_star", "icon_star"})
        EXPECT_FALSE(ui::child(locked, part)->isVisible()) << part;
    EXPECT_EQ(textOf(ui::child(rowNode(dialog.get(), 1), "lbl_star")), "0 / 45");

    stage_.tap(ui::child(locked, "starbox/btn"));
    // Row 2 begins at level 2 * 15 + 1 = 31.
    EXPECT_EQ(wentTo_, std::vector<int>{31});
    EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
    EXPECT_EQ(openDialog<RewardBoxDialog>(), nullptr);
}

TEST_F(StarDialogsTest, AFullGroupsBoxPaysOneBoosterOnceAndThenShowsOpened) {
    GameData::getInstance()->setTopLevel(16);
    // Three stars on each of the fifteen levels fill the group, which is what makes its box
    // playable and lets it idle in a loop.
    winLevels(1, 15, 3);
    const int before = boosterTotal();
    engine::RefPtr<MyStarsDialog> dialog = openStars();
    engine::Node* box = ui::child(rowNode(dialog.get(), 0), "starbox");
    engine::Timeline* timeline = engine::Timeline::attachedTo(box);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getPlayingAnimation(), "idle");
    EXPECT_TRUE(timeline->isLooping());
    // Read while the box is still unopened; the opened one is later expected at this scale times
    // kOpenedBoxScale.
    const float boxScale = box->getScaleX();

    stage_.tap(ui::child(box, "btn"));
    engine::RefPtr<RewardBoxDialog> reward = openDialog<RewardBoxDialog>();
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
    EXPECT_EQ(boosterTotal(), before) << "paid when the box opens, not before";
    // Time for the box to drop in and open. The booster is credited at that point, not when the
    // player closes the dialog.
    stage_.seconds(3);
    ASSERT_TRUE(reward->credited);
    EXPECT_GE(reward->rewardType, 1);
    EXPECT_LE(reward->rewardType, 4);
    EXPECT_EQ(boosterTotal(), before + 1);
    EXPECT_TRUE(reward->closeButton->isVisible());
    EXPECT_TRUE(reward->claimButton->isVisible());

    stage_.tap(reward->closeButton);
    ASSERT_TRUE(stage_.runUntilClosed(reward.get()));
    // Closing the box opens a new star dialog, which shows the box opened.
    stage_.seconds(1.2f);
    MyStarsDialog* again = openDialog<MyStarsDialog>();
    ASSERT_NE(again, nullptr);
    // The old dialog is still held by its reference, so its address cannot have been reused and
    // differing pointers do mean a new dialog.
    ASSERT_NE(again, dialog.get());
    engine::Node* openedBox = ui::child(rowNode(again, 0), "starbox");
    EXPECT_NEAR(openedBox->getScaleX(), boxScale * MyStarsDialog::kOpenedBoxScale, 1e-4);
    EXPECT_EQ(engine::Timeline::attachedTo(openedBox)->getPlayingAnimation(), "opened");
    stage_.tap(ui::child(openedBox, "btn"));
    stage_.seconds(2);
    EXPECT_EQ(openDialog<RewardBoxDialog>(), nullptr);
    EXPECT_EQ(again->getParent(), stage_.scene()) << "a press on an opened box does nothing";

    stage_.store.restart();
    // GameData numbers the groups from 1 and the dialog's rows from 0, so group 1 is the row 0
    // tapped above. The restart shows that both the flag and the booster reached the store.
    EXPECT_TRUE(GameData::getInstance()->isStarGroupBoxOpened(1));
    EXPECT_EQ(boosterTotal(), before + 1);
}

TEST_F(StarDialogsTest, ASecondBoxOverTheSameGroupPaysNothing) {
    GameData::getInstance()->setTopLevel(16);
    winLevels(1, 15, 3);
    const int before = boosterTotal();
    // Both dialogs are created before either box opens, so neither could be turned away at
    // creation. The second has to be stopped when it opens, by the flag the first one set.
    engine::RefPtr<RewardBoxDialog> first = RewardBoxDialog::createWithGroup(1);
    engine::RefPtr<RewardBoxDialog> second = RewardBoxDialog::createWithGroup(1);
    engine::LogCapture log;
    first->openBox();
    second->openBox();
    EXPECT_TRUE(first->credited);
    EXPECT_FALSE(second->credited);
    EXPECT_EQ(boosterTotal(), before + 1);
    EXPECT_TRUE(log.contains("already open"));
}

// A catalogue of 20 levels: the second group holds five, and its box is kept
// under its own key like the others.
class ShortLastGroupTest : public StarDialogsTest {
protected:
    // Levels 1 to 15 and then 16 to 20, so the last group is full at 5 * 3 = 15 stars, not 45.
    ShortLastGroupTest() : StarDialogsTest(20) {}
};

TEST_F(ShortLastGroupTest, TheShorterLastGroupOpensOnceToo) {
    // One past the last level, the state after the whole catalogue has been won.
    GameData::getInstance()->setTopLevel(21);
    winLevels(16, 20, 3);
    const int before = boosterTotal();
    engine::RefPtr<MyStarsDialog> dialog = openStars();
    ASSERT_EQ(dialog->list->getItemCount(), 2u);
    EXPECT_EQ(textOf(ui::child(rowNode(dialog.get(), 1), "lbl_star")), "15 / 15");
    ASSERT_TRUE(dialog->groups[1].full);
    stage_.tap(ui::child(rowNode(dialog.get(), 1), "starbox/btn"));
    stage_.seconds(3);
    EXPECT_EQ(boosterTotal(), before + 1);

    stage_.store.restart();
    EXPECT_TRUE(GameData::getInstance()->isStarGroupBoxOpened(2));
    EXPECT_TRUE(MyStarsDialog::readGroups()[1].opened);
    // Asking GameData directly, without a dialog, is refused as well: the rule of one payment per
    // group is kept there and returns false the second time.
    EXPECT_FALSE(GameData::getInstance()->openStarGroupBox(2, BoosterType::Bomb));
    EXPECT_EQ(boosterTotal(), before + 1);
}

TEST_F(StarDialogsTest, HostileBoxFlagsReadAsTheStoreConvertsThemAndStayAsStored) {
    GameData::getInstance()->setTopLevel(31);
    winLevels(1, 30, 3);
    engine::KeyValueStore& store = stage_.store.shared();
    store.setIntegerForKey("LGS1", 7);            // a number: opened
    store.setStringForKey("LGS2", "not a flag");  // unreadable: not opened
    // Written out and restarted, so that the odd values are read back from the store like any
    // saved progress.
    store.flush();
    stage_.store.restart();
    const std::vector<MyStarsDialog::Group> groups = MyStarsDialog::readGroups();
    EXPECT_TRUE(groups[0].opened);
    EXPECT_FALSE(groups[1].opened);
    // Reading the groups must not tidy up the store: both values are still there just as they were
    // written.
    EXPECT_EQ(store.getIntegerForKey("LGS1"), 7);
    EXPECT_EQ(store.getStringForKey("LGS2"), "not a flag");
}

// The child opens the box, lets it pay, and dies by SIGKILL without closing
// or flushing anything more; `beforePaying` kills it during the drop-in.
void openBoxInKilledChild(game_test::DialogStage& stage, bool beforePaying) {
    // The path is taken first, as parent and child both need it to open the file again after the
    // close below.
    const std::string storePath = stage.store.storePath();
    engine::KeyValueStore::shared().close();
    // The cached progress goes along with the store, so the child starts from what the file holds
    // and the parent later sees what the child left in it.
    GameData::destroyInstance();
    // The store is closed across the fork, so the two processes never share one open store; each
    // opens the file for itself.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // If the test process dies first, the kernel kills the child too, so it cannot linger and
        // hold the store.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        engine::KeyValueStore::shared().open({storePath});
        RewardBoxDialog* box = RewardBoxDialog::createWithGroup(1);
        // _exit leaves without running the parent's exit handlers or further tests in the child.
        // The codes tell the failures apart: 2 no box, 3 paid too early, 4 never paid, 1 outlived
        // the kill. The raw status printed below holds the code times 256, so 512 means no box.
        if (!box) _exit(2);
        box->show(stage.scene(), Popup::kZOrder);
        engine::HeadlessHarness& harness = stage.harness;
        if (beforePaying) {
            // Ten frames are meant to end within the drop-in; the check after them makes sure that
            // nothing was credited yet.
            harness.runFrames(10);
            if (box->credited) _exit(3);
        } else if (!harness.runUntil([box] { return box->credited; }, 5)) {
            _exit(4);
        }
        // SIGKILL cannot be caught, so no destructor and no late flush runs. What the parent finds
        // afterwards is what the payment itself had written.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An ordinary exit of the child, whatever its code, means the scenario was not played out and
    // fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    engine::KeyValueStore::shared().open({storePath});
}

TEST_F(StarDialogsTest, ABoxOpenedJustBeforeTheGameIsKilledStaysOpenedAndPaidOnce) {
    GameData::getInstance()->setTopLevel(16);
    winLevels(1, 15, 3);
    const int before = boosterTotal();

    // Killed before the payment, the box must still be closed and unpaid. The second run below
    // depends on that, since it opens the same box for real.
    openBoxInKilledChild(stage_, true);
    EXPECT_FALSE(GameData::getInstance()->isStarGroupBoxOpened(1));
    EXPECT_EQ(boosterTotal(), before) << "killed before it opened: nothing yet";

    openBoxInKilledChild(stage_, false);
    EXPECT_TRUE(GameData::getInstance()->isStarGroupBoxOpened(1));
    EXPECT_EQ(boosterTotal(), before + 1);
    // After the restart the overview shows it opened and it pays no more.
    MyStarsDialog* dialog = openStars();
    // The dialog reads the reopened store here, so the opened state comes from what the killed
    // child saved.
    EXPECT_TRUE(dialog->groups[0].opened);
    stage_.tap(ui::child(rowNode(dialog, 0), "starbox/btn"));
    stage_.seconds(3);
    EXPECT_EQ(openDialog<RewardBoxDialog>(), nullptr);
    EXPECT_EQ(boosterTotal(), before + 1);
}

TEST_F(StarDialogsTest, MoreStarsListsTheLevelsThatLackStarsAndStartsThem) {
    GameData* data = GameData::getInstance();
    // On a new store the first level is the one level open, and it has no stars yet.
    EXPECT_EQ(MoreStarsDialog::levelsLackingStars(), std::vector<int>{1});
    data->setTopLevel(7);
    data->setLevelStar(1, 2);
    data->setLevelStar(2, 3);
    data->setLevelStar(3, 1);
    engine::RefPtr<MoreStarsDialog> dialog = MoreStarsDialog::showMoreStarsDialog(stage_.scene());
    ASSERT_NE(dialog, nullptr);
    stage_.seconds(1.2f);
    // Level 2 has its three stars and drops out; 1 and 3 lack some, and 4 to 7 have none. The top
    // level itself is included.
    EXPECT_EQ(dialog->levels, (std::vector<int>{1, 3, 4, 5, 6, 7}));
    ASSERT_EQ(dialog->list->getItemCount(), 2u);
    // levelButtons runs flat across the list's items and in step with levels: six buttons in two
    // items, where index 1 stands for level 3.
    ASSERT_EQ(dialog->levelButtons.size(), 6u);
    engine::Node* first = dialog->levelButtons[0]->getParent();
    EXPECT_EQ(textOf(ui::child(first, "label")), "1");
    // Level 1 was won with two stars, so the second is lit and the third is not.
    EXPECT_TRUE(ui::child(first, "star_2")->isVisible());
    EXPECT_FALSE(ui::child(first, "star_3")->isVisible());

    stage_.tap(dialog->levelButtons[1]);
    EXPECT_EQ(selected_, std::vector<int>{3});
    EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
}

TEST_F(StarDialogsTest, TheMoreStarsButtonSwapsTheOverviewForTheList) {
    engine::RefPtr<MyStarsDialog> dialog = openStars();
    stage_.tap(dialog->moreStarsButton);
    // The overview has to leave by itself after the tap; the list is then looked for on the stage
    // in its place.
    EXPECT_TRUE(stage_.runUntilClosed(dialog.get()));
    EXPECT_NE(openDialog<MoreStarsDialog>(), nullptr);
}

}  // namespace
