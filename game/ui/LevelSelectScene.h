#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/math/Geometry.h"
#include "game/ui/BgSegment.h"
#include "game/ui/ScaledLayer.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class Scene;
class ScrollView;
class Timeline;
}  // namespace engine

// The level map: the hub between levels. A vertical scroll view holds the
// fixed start picture and four repeating road segments whose level spots are
// renumbered as the player scrolls, so any number of levels fits on the same
// four pictures. Over it the HUD: coins, settings, the daily bonus, the map
// navigation dialog, the booster bag and the star box. The player can scroll
// up to the end of the current group of 15 levels, where the lock sign
// stands. Owns its segments (the nodes belong to the scroll content).
class LevelSelectScene : public ScaledLayer {
public:
    static constexpr const char* kName = "LEVEL_SCENE";
    static constexpr const char* kHudFile = "dialog/LevelSelect.csb";
    static constexpr const char* kMapFile = "dialog/LevelSelectScene.csb";
    static constexpr const char* kDailyButtonFile = "dialog/DailyBtn.csb";
    static constexpr const char* kBagFile = "dialog/Boosterbag.csb";
    static constexpr const char* kBoxFile = "dialog/Box.csb";
    static constexpr int kSegmentCount = 4;
    static constexpr int kLevelsPerGroup = 15;
    static constexpr int kHudZOrder = 18;
    static constexpr int kLockZOrder = 2001;
    static constexpr int kMarkZOrder = 1;
    static constexpr int kMarkAnimationType = 5;
    static constexpr float kMarkSlideSeconds = 1.5f;
    // The shown level stands a third of the view above its bottom; the
    // content ends two thirds of a view above the group's last level.
    static constexpr float kLevelViewY = 266.66666f;
    static constexpr float kContentAboveEnd = 533.3333f;
    static constexpr float kLockPulledOpacity = 125;
    static constexpr float kLockFadeSeconds = 0.3f;
    // The daily bonus opens by itself from this top level on.
    static constexpr int kDailyTopLevel = 6;
    // The rating prompt: from this top level on, after these many days (or
    // levels) since the last prompt.
    static constexpr int kRateTopLevel = 10;
    static constexpr int kRateDaysUnrated = 7;
    static constexpr int kRateDaysAny = 14;
    static constexpr int kRateLevels = 50;
    static constexpr int kPopWindowTopLevel = 5;
    static constexpr float kCoinStepSeconds = 0.1f;
    static constexpr int kCoinSteps = 5;

    static LevelSelectScene* _instance;
    static LevelSelectScene* getInstance() { return _instance; }
    // The last win unlocked the next level: the mark slides up to it once.
    static bool _topLevelSuccesed;

    // A new scene holding a new map. With `openLevel` > 0 the pre-level
    // dialog of that level opens as soon as the map has entered.
    static engine::Scene* createScene(int openLevel = 0);

    // Re-lays the map after progress changed: content height, lock sign,
    // the shown level and every segment's numbers.
    void refresh(bool force);
    // Scrolls (without animation) so that `level` is in view.
    void gotoLevel(int level);
    // Where `level`'s button stands in the scroll content, wherever the
    // segments are at the moment; the segment's place in the list (or −1
    // when its segment is not among them) and the x go to the out-pointers.
    float getOffsetForLevel(int level, int* segmentIndex = nullptr, float* x = nullptr) const;
    // Puts the mark on the top level, sliding it up from the level below
    // after a win that unlocked it.
    void makemark();
    void onSelectLevel(engine::Widget* sender);

    void updateCoin(bool animated);
    void onCoinCollect();
    void playBagCollectAnim();

    void showSettingDialog();
    void showGetCoinDialog();
    void showMapNavDialog();
    void showDailyBonusDialog();

    // The button of `level` among the segments, or null.
    LevelButton* buttonForLevel(int level) const;
    int contentEndLevel() const { return endLevel_; }

    // ---- state, read by tests and dialogs ----
    std::vector<std::unique_ptr<BgSegment>> segments;  // bottom to top
    engine::ScrollView* scrollView = nullptr;
    float startHeight = 0;
    float cycleHeight = 0;
    int cycleLevelCount = 0;
    engine::Node* lockSign = nullptr;
    engine::Node* mark = nullptr;
    long lastDailyRewardTime = 0;
    int openLevelOnEnter = 0;

    engine::Node* coinLabel = nullptr;
    engine::Button* plusButton = nullptr;
    engine::Button* settingButton = nullptr;
    engine::Button* mapButton = nullptr;
    engine::Button* dailyButton = nullptr;
    engine::Node* dailyTimeLabel = nullptr;
    engine::Timeline* dailyTimeline = nullptr;
    engine::Node* bagNode = nullptr;
    engine::Timeline* bagTimeline = nullptr;
    engine::Button* bagButton = nullptr;
    engine::Node* giftBoxNode = nullptr;
    engine::Button* giftBoxButton = nullptr;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

protected:
    LevelSelectScene() = default;
    ~LevelSelectScene() override;
    bool init() override;

private:
    void buildHud();
    void buildMap();
    // The scroll view's call after every change of its offset.
    void onScrolled();
    // Puts the four segments on the four slots around the shown part of
    // the map, renumbering those that moved.
    void placeSegments();
    // Bottom of slot s (segment s mod 4 of cycle s / 4) in the content.
    float slotBottom(int slot) const;
    int slotFirstLevel(int slot) const;
    void decideRatingPrompt();
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    // Per segment index: heights and button counts of the segments before it.
    std::vector<float> prefixHeight_;
    std::vector<int> prefixButtons_;
    std::vector<int> slotOf_;  // by segment index: the slot it stands on (−1: none yet)
    float contentHeight_ = 800;
    int endLevel_ = 0;
    bool dailyShownOnEntry_ = false;
    bool entered_ = false;
    engine::RefPtr<engine::KeyListener> keyListener_;
};
