/*
 * Passes host reports to the game thread and answers host queries from published copies. A report
 * goes through post, which holds, queues or drops it according to the phase in the Gate; start()
 * and shutDown() change that phase under the same mutex. The queries take no lock: they read two
 * atomics that publish() fills from GameData. Work that touches game state runs only inside the
 * posted functions.
 */
#include "game/host/HostEntryPoints.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/app/GamePlayScene.h"
#include "game/progress/CoinPurchases.h"
#include "game/progress/GameData.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

enum class Phase { NotStarted, Running, ShutDown };

// The mutex guards both other fields. Work sits in held only while the phase is NotStarted; every
// phase change below empties it.
struct Gate {
    std::mutex mutex;
    Phase phase = Phase::NotStarted;
    std::vector<std::function<void()>> held;
};

// Built on first use, which C++ makes thread-safe, so a report can arrive before any start-up code
// has run.
Gate& gate() {
    static Gate g;
    return g;
}

// Until the first publish, the host is told that ads are not removed and that the top level is 1.
std::atomic<bool> publishedNoAds{false};
std::atomic<int> publishedTopLevel{1};

// Hands `work` to the game thread, or holds it until start-up; false when the
// game has ended and it was dropped.
bool post(std::function<void()> work) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    switch (g.phase) {
        case Phase::NotStarted:
            g.held.push_back(std::move(work));
            return true;
        case Phase::Running:
            engine::Director::getInstance().getScheduler().performInGameThread(std::move(work));
            return true;
        case Phase::ShutDown:
            return false;
    }
    return false;
}

}  // namespace

void HostEntryPoints::start() {
    Gate& g = gate();
    {
        // The lock stays held through the whole hand-over. A report arriving meanwhile waits in
        // post and is queued after the held ones, which keeps the order of arrival.
        std::lock_guard<std::mutex> lock(g.mutex);
        g.phase = Phase::Running;
        for (auto& work : g.held)
            engine::Director::getInstance().getScheduler().performInGameThread(std::move(work));
        g.held.clear();
    }
    publish();
}

void HostEntryPoints::shutDown() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.phase = Phase::ShutDown;
    g.held.clear();
}

void HostEntryPoints::reset() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.phase = Phase::NotStarted;
    g.held.clear();
}

void HostEntryPoints::publish() {
    // Checked first so that publishing leaves the earlier values alone while GameData does not
    // exist.
    if (!GameData::hasInstance()) return;
    GameData* data = GameData::getInstance();
    publish(data->isNoAds(), data->getTopLevel());
}

// The two stores are separate, so a host thread reading in between can see the new flag with the
// old level.
void HostEntryPoints::publish(bool noAds, int topLevel) {
    publishedNoAds.store(noAds);
    publishedTopLevel.store(topLevel);
}

void HostEntryPoints::onNativePayFinish(const char* productId) {
    if (!productId) {
        engine::Log::warning("host: onNativePayFinish without a product id; ignored");
        return;
    }
    // The text is copied because the work runs later, when the caller's pointer may no longer be
    // valid.
    std::string id(productId);
    if (!post([id] { CoinPurchases::onPurchaseReported(id); }))
        engine::Log::writef(engine::LogLevel::Warning,
                            "host: purchase of \"%s\" reported after shut-down; not credited",
                            id.c_str());
}

void HostEntryPoints::rewardedVideoOnRedward(int /*ignored*/, int kind) {
    if (kind != kRewardKindContinue) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "host: rewarded video of kind %d; only kind %d is used, ignored", kind,
                            kRewardKindContinue);
        return;
    }
    // The scene is looked up when the work runs, not when the report arrives, so a scene that
    // closed in between is not used.
    const bool posted = post([] {
        // Only a game scene has a continue to give; on the map this is nothing.
        if (GamePlayScene* scene = GamePlayScene::_instance) scene->onVideoAdsRewardedMove5();
    });
    if (!posted) engine::Log::warning("host: rewarded video reported after shut-down; ignored");
}

bool HostEntryPoints::isNoAds() {
    return publishedNoAds.load();
}

int HostEntryPoints::getTopLevel() {
    return publishedTopLevel.load();
}
