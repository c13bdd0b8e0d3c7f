// A store that refuses to commit (a full disk): the progress stays in memory
// and the next good flush writes it.
#include "game/progress/GameData.h"

#include "engine/base/Log.h"
#include "game/progress/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace {

using game_test::TempStore;

// While alive, no file of the process may grow: every write past its first
// byte fails as on a full disk (EFBIG; the signal that would end the process
// is ignored meanwhile).
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved_;
        tiny.rlim_cur = 1;
        active_ = setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool active_ = false;
};

TEST(GameDataFlushTest, AWinSurvivesAFailedFlushFollowedByAGoodOne) {
    TempStore store(20);
    GameData* d = GameData::getInstance();
    d->onLevelPass(1, 900, 1);
    ASSERT_EQ(d->unflushedCount(), 0);

    {
        engine::LogCapture log;
        FullDisk full;
        ASSERT_TRUE(full.active());
        d->onLevelPass(2, 2500, 2);
        EXPECT_EQ(log.count("GameData: the store refused a flush"), 1u);
        EXPECT_GT(d->unflushedCount(), 0);
    }
    // Memory has the win while the store may not.
    EXPECT_EQ(d->topLevel, 3);
    EXPECT_EQ(d->getLevelStar(2), 2);
    EXPECT_EQ(d->getLevelMaxScore(2), 2500);

    // The next change flushes again, and this time the disk takes it.
    d->addBooster(BoosterType::Hammer, 1);
    EXPECT_EQ(d->unflushedCount(), 0);

    store.restart();
    d = GameData::getInstance();
    EXPECT_EQ(d->topLevel, 3);
    EXPECT_EQ(d->getLevelStar(1), 1);
    EXPECT_EQ(d->getLevelStar(2), 2);
    EXPECT_EQ(d->getLevelMaxScore(2), 2500);
    EXPECT_EQ(d->getBoosterCount(BoosterType::Hammer), 4);
}

TEST(GameDataFlushTest, EveryFailedFlushLogsAndKeepsTheValues) {
    TempStore store(20);
    GameData* d = GameData::getInstance();
    engine::LogCapture log;
    {
        FullDisk full;
        ASSERT_TRUE(full.active());
        d->setTotalGold(40);
        d->setTotalGold(50);
        EXPECT_FALSE(d->flush());
    }
    // One line per refused flush: each set of the balance flushes too.
    EXPECT_EQ(log.count("GameData: the store refused a flush"), 3u);
    EXPECT_EQ(d->getTotalGold(), 50);
    EXPECT_TRUE(d->flush());
    store.restart();
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 50);
}

}  // namespace
