/*
 * Runs the scrolling level map and its HUD, and opens the dialogs reached from them. The road is
 * counted in slots numbered upward from 0; a slot's remainder by four picks the picture, its
 * quotient the cycle, and the prefix tables filled in buildMap() turn this into heights and level
 * numbers. So buildMap() has to run before refresh(), which sizes the content and scrolls through
 * gotoLevel(). Every scroll then leads to placeSegments(), which moves and renumbers the pictures
 * near the view. Work that needs the map on screen, such as the mark's slide, waits for
 * onEnterTransitionDidFinish().
 */
#include "game/ui/LevelSelectScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/host/GGBridge.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "game/ui/MapDialog.h"
#include "game/ui/MapDialogHooks.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/Popup.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

LevelSelectScene* LevelSelectScene::_instance = nullptr;
// Static, so it outlives any single map: it can be set before the next map exists, init() reads it
// to place the mark, and makemark() clears it.
bool LevelSelectScene::_topLevelSuccesed = false;

namespace {

constexpr engine::Size kViewSize{480, 800};
constexpr float kMapCentreX = 240;
constexpr int kSecondsPerDay = 86400;
constexpr const char* kLevelButtonFile = "dialog/LevelButton.csb";
// A segment the layout lacks is stood in by a plain one: this many spots on
// a zigzag, so the map still scrolls and opens levels.
constexpr int kStandInSpots = 10;
constexpr float kStandInFirstY = 16;
constexpr float kStandInStepY = 78;
constexpr float kStandInX[2] = {170, 310};
constexpr float kLockAboveEnd = 150;
constexpr float kUnlockPopScale = 1.25f;
constexpr float kUnlockPopSeconds = 0.15f;

// Takes `child` out of its layout and puts it on `parent`.
engine::Node* moveTo(engine::Node* child, engine::Node* parent, int z) {
    if (!child) return nullptr;
    // The extra reference keeps the child alive between leaving its old parent and joining the new
    // one.
    engine::RefPtr<engine::Node> keep(child);
    child->removeFromParent();
    parent->addChild(child, z);
    return child;
}

engine::Node* standInSegment(const std::string& name, int spotCount) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setContentSize(kViewSize);
    node->setAnchorPoint({0.5f, 0.5f});
    // Without spots no "level" node is added either, which is what the start picture needs.
    if (spotCount == 0) return node;
    engine::Node* spots = engine::Node::create();
    spots->setName("level");
    node->addChild(spots);
    for (int i = 0; i < spotCount; ++i) {
        engine::Node* holder = engine::LayoutReader::load(kLevelButtonFile);
        holder->setPosition(kStandInX[i % 2], kStandInFirstY + i * kStandInStepY);
        spots->addChild(holder);
    }
    return node;
}

// The timeline a nested layout carries, else the file's own run on the node.
engine::Timeline* timelineOf(engine::Node* node, const char* file) {
    if (!node) return nullptr;
    // An attached timeline is returned as it is; one loaded from the file must first be run on the
    // node, or it would not advance.
    if (engine::Timeline* attached = engine::Timeline::attachedTo(node)) return attached;
    engine::Timeline* timeline = engine::LayoutReader::loadTimeline(file);
    if (!timeline) return nullptr;
    node->runAction(timeline);
    return timeline;
}

// Expects zero or more seconds: 3661 gives "01:01:01" and a full day "24:00:00". Hours are not
// wrapped at 24.
std::string clockText(long seconds) {
    char text[64];  // room for any long, though a day's countdown needs 8
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

}  // namespace

engine::Scene* LevelSelectScene::createScene(int openLevel) {
    engine::Scene* scene = engine::Scene::create();
    auto* map = new LevelSelectScene();
    // Kept until onEnterTransitionDidFinish(), which opens the dialog and resets the number to 0.
    map->openLevelOnEnter = openLevel;
    map->init();
    map->autorelease();
    scene->addChild(map);
    return scene;
}

LevelSelectScene::~LevelSelectScene() {
    // A newer map may already have put itself here in its init(), so an older one that dies later
    // must leave the pointer alone.
    if (_instance == this) _instance = nullptr;
}

bool LevelSelectScene::init() {
    if (!ScaledLayer::init()) return false;
    _instance = this;
    setName(kName);
    buildHud();
    buildMap();
    SoundManager::playBgMusic(SoundManager::kMusicMenu, true);
    // Needs the scroll view and the prefix tables of buildMap(), and sets the content height that
    // scrolling is clamped to.
    refresh(false);
    scheduleUpdate();
    mark = SpawnManager::getInstance()->createAnimationSprite(kMarkAnimationType);
    if (mark) {
        adjustNodeScale(mark, ScaleMode::Fit);
        scrollView->getInnerContainer()->addChild(mark, kMarkZOrder);
        // Where it stands while the entry fade runs; makemark() moves it
        // (and slides it after an unlock) once the map is on screen.
        const int top = std::clamp(GameData::getInstance()->topLevel, 1,
                                   std::max(1, LevelManager::getInstance()->levelCount));
        // With the flag set and top level 8 the mark waits on level 7. The flag stays set here,
        // since makemark() still has to see it.
        const int from = _topLevelSuccesed && top > 1 ? top - 1 : top;
        float x = kMapCentreX;
        const float y = getOffsetForLevel(from, nullptr, &x);
        mark->setPosition(x, y);
    }
    return true;
}

// ---- building ----

void LevelSelectScene::buildHud() {
    // The loaded root is never added to the map; just the pieces taken out by moveTo() are, so
    // whatever else the layout holds does not appear.
    engine::Node* hud = engine::LayoutReader::load(kHudFile);
    engine::Node* gold = moveTo(hud->getChildByName("node_gold"), this, kHudZOrder);
    coinLabel = ui::child(gold, "BmLbl_totoalGold");
    plusButton = ui::child<engine::Button>(gold, "btn_plusGold");
    engine::Node* setting = moveTo(hud->getChildByName("node_settingBtn"), this, kHudZOrder);
    settingButton = ui::child<engine::Button>(setting, "btn_setting");
    engine::Node* daily = moveTo(hud->getChildByName("btnDaily"), this, kHudZOrder);
    dailyButton = ui::child<engine::Button>(daily, "_btn_daily");
    dailyTimeLabel = ui::child(daily, "lbtime");
    dailyTimeline = timelineOf(daily, kDailyButtonFile);
    // Rests on the first frame until update() finds the bonus due and starts the looping effect.
    if (dailyTimeline) dailyTimeline->gotoFrameAndPause(0);
    engine::Node* bottom = moveTo(hud->getChildByName("img_levelbottom"), this, kHudZOrder);
    engine::Node* mapNode = ui::child(bottom, "node_MapBtn");
    mapButton = ui::child<engine::Button>(mapNode, "btn_map");
    bagNode = ui::child(bottom, "boosterbag");
    bagButton = ui::child<engine::Button>(bagNode, "btn");
    bagTimeline = timelineOf(bagNode, kBagFile);
    if (bagTimeline) {
        bagTimeline->play("idle", true);
        // playBagCollectAnim() plays "Big" once without looping; this returns the bag to its idle
        // loop afterwards.
        bagTimeline->setAnimationEndCallback("Big", [this] { bagTimeline->play("idle", true); });
    }
    giftBoxNode = ui::child(bottom, "giftbox");
    giftBoxButton = ui::child<engine::Button>(giftBoxNode, "btn");
    if (engine::Timeline* box = timelineOf(giftBoxNode, kBoxFile)) box->play("idle", true);
    for (engine::Node* node : {bagNode, daily, mapNode, setting, giftBoxNode})
        if (node) adjustNodeScale(node, ScaleMode::Fit);

    ui::onClick(plusButton, [this](engine::Widget*) { showGetCoinDialog(); });
    ui::onClick(settingButton, [this](engine::Widget*) { showSettingDialog(); });
    ui::onClick(dailyButton, [this](engine::Widget*) { showDailyBonusDialog(); });
    ui::onClick(mapButton, [this](engine::Widget*) { showMapNavDialog(); });
    ui::onClick(bagButton,
                [this](engine::Widget*) { MapDialogHooks::showBoosterBagDialog(*this); });
    ui::onSilentClick(giftBoxButton,
                      [this](engine::Widget*) { MapDialogHooks::showMyStarsDialog(*this); });
}

void LevelSelectScene::buildMap() {
    scrollView = engine::ScrollView::create(kViewSize);
    scrollView->setDirection(engine::ScrollDirection::Vertical);
    scrollView->setBounceEnabled(true);
    scrollView->setScrollListener([this](engine::ScrollView*) { onScrolled(); });
    addChild(scrollView);
    engine::Node* content = scrollView->getInnerContainer();

    engine::Node* art = engine::LayoutReader::load(kMapFile);
    // What the layout lacks gets a plain stand-in, named in one line.
    std::string missing;
    engine::Node* start = art->getChildByName("bg_map_ep0");
    if (!start) {
        missing = "bg_map_ep0";
        start = standInSegment("bg_map_ep0", 0);  // the start picture holds no levels
    }
    moveTo(start, content, 0);
    // Heights are taken after scaling, and the node is placed by its centre, hence the half height
    // in the next step.
    startHeight = start->getContentSize().height * start->getScaleY();
    start->setPosition(kMapCentreX, startHeight * 0.5f);

    // y and levels run along the road: y is the bottom of the next segment, levels the number of
    // spots below it. With ten spots in each segment the first levels are 1, 11, 21 and 31, and a
    // cycle has 40 levels.
    float y = startHeight;
    int levels = 0;
    for (int n = 1; n <= kSegmentCount; ++n) {
        const std::string name = "bg_map_ep" + std::to_string(n);
        engine::Node* node = art->getChildByName(name);
        if (!node) {
            missing += (missing.empty() ? "" : ", ") + name;
            node = standInSegment(name, kStandInSpots);
        }
        moveTo(node, content, 0);
        auto segment = std::make_unique<BgSegment>(n - 1, node);
        // Measured from the top of the start picture, which stands once and is not part of a
        // cycle.
        prefixHeight_.push_back(y - startHeight);
        prefixButtons_.push_back(levels);
        segment->firstLevel = levels + 1;
        node->setPosition(kMapCentreX, y + segment->height() * 0.5f);
        y += segment->height();
        levels += segment->buttonCount();
        for (auto& button : segment->buttons)
            button->setListener([this](engine::Widget* sender) { onSelectLevel(sender); });
        // At first segment n - 1 stands on slot n - 1, the lowest cycle. This table and the prefix
        // tables go by segment index and are never reordered, unlike `segments`, which
        // placeSegments() sorts.
        slotOf_.push_back(n - 1);
        segments.push_back(std::move(segment));
    }
    if (!missing.empty())
        engine::Log::writef(engine::LogLevel::Error,
                            "LevelSelectScene: '%s' has no %s; plain segments stand in", kMapFile,
                            missing.c_str());
    // Set last: placeSegments() does nothing while this is 0, so a scroll call during building
    // cannot read half-filled tables.
    cycleHeight = y - startHeight;
    cycleLevelCount = levels;
    lockSign = moveTo(art->getChildByName("maplock"), content, kLockZOrder);
}

// ---- where the levels are ----

float LevelSelectScene::slotBottom(int slot) const {
    // Slot 6 is segment 2 of cycle 1, so its bottom is startHeight + cycleHeight +
    // prefixHeight_[2].
    const int k = slot % kSegmentCount;
    return startHeight + static_cast<float>(slot / kSegmentCount) * cycleHeight + prefixHeight_[k];
}

int LevelSelectScene::slotFirstLevel(int slot) const {
    // With 40 levels in a cycle and ten in each segment, slot 5 starts at 40 + 10 + 1 = 51.
    return slot / kSegmentCount * cycleLevelCount + prefixButtons_[slot % kSegmentCount] + 1;
}

// Works from the tables and the spot's place inside its segment, not from where the segment stands
// now, so it also answers for levels far outside the view. With 40 levels in a cycle and ten in
// each segment, level 47 gives n = 46, cycle 1, r = 6 and k = 0: the seventh spot of slot 4.
float LevelSelectScene::getOffsetForLevel(int level, int* segmentIndex, float* x) const {
    if (segmentIndex) *segmentIndex = -1;
    if (x) *x = kMapCentreX;
    // Without any spots the division below would be by zero; the top of the start picture is
    // returned instead.
    if (cycleLevelCount <= 0) return startHeight;
    const int n = std::max(level, 1) - 1;
    const int cycle = n / cycleLevelCount;
    const int r = n % cycleLevelCount;
    // Ends on the last segment that starts at or before r. A segment without spots shares its
    // prefix with the next one and is passed over, so the chosen segment does hold the spot.
    int k = 0;
    while (k + 1 < kSegmentCount && prefixButtons_[k + 1] <= r) ++k;
    const BgSegment* segment = nullptr;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i]->index != k) continue;
        segment = segments[i].get();
        // A position in the sorted list, good until placeSegments() next reorders it; `index` is
        // the lasting identity.
        if (segmentIndex) *segmentIndex = static_cast<int>(i);
    }
    const LevelButton& button = *segment->buttons[r - prefixButtons_[k]];
    const engine::Node* node = segment->node;
    const engine::Vec2 holder = button.holder->getPosition();
    // Added to the result, so the returned height lies half a button above the holder's own
    // position, scaled like the segment.
    const float buttonHalf =
        button.button ? button.button->getContentSize().height * 0.5f * node->getScaleY() : 0;
    if (x)
        *x = node->getPositionX() - node->getContentSize().width * node->getScaleX() * 0.5f +
             holder.x * node->getScaleX();
    return slotBottom(cycle * kSegmentCount + k) + holder.y * node->getScaleY() + buttonHalf;
}

LevelButton* LevelSelectScene::buttonForLevel(int level) const {
    for (const auto& segment : segments) {
        // Goes by the present numbering: a segment that starts at 41 holds level 47 at i = 6. A
        // level whose segment is now showing another cycle is not found, so callers must expect
        // null.
        const int i = level - segment->firstLevel;
        if (segment->firstLevel > 0 && i >= 0 && i < segment->buttonCount())
            return segment->buttons[i].get();
    }
    return nullptr;
}

void LevelSelectScene::placeSegments() {
    if (cycleHeight <= 0) return;
    // The lowest of the four slots starts half a view below the shown part,
    // so the pictures cover it and half a view above and below.
    const float bottom = -scrollView->getContentOffset().y;
    // Measured from the top of the start picture. With a start and four segments of 800 each and
    // the view's bottom at 5000, low is 3800: cycle 1, 600 into it, so k = 0 and slots 4 to 7 are
    // used, covering 4000 to 7200.
    const float low = bottom - kViewSize.height * 0.5f - startHeight;
    int first = 0;
    // At or below the start of the road the first slot stays 0, since there are no negative slots.
    if (low > 0) {
        const int cycle = static_cast<int>(low / cycleHeight);
        const float within = low - cycle * cycleHeight;
        int k = 0;
        while (k + 1 < kSegmentCount && prefixHeight_[k + 1] <= within) ++k;
        first = cycle * kSegmentCount + k;
    }
    // Four successive slots have four different remainders, so every segment gets exactly one
    // slot.
    for (int slot = first; slot < first + kSegmentCount; ++slot) {
        BgSegment* segment = nullptr;
        for (auto& s : segments)
            if (s->index == slot % kSegmentCount) segment = s.get();
        // A segment already on its slot keeps its position and numbers, which spares most scroll
        // calls the move.
        if (slotOf_[segment->index] != slot) {
            slotOf_[segment->index] = slot;
            segment->node->setPosition(kMapCentreX, slotBottom(slot) + segment->height() * 0.5f);
            segment->firstLevel = slotFirstLevel(slot);
        }
        segment->refresh(false);
    }
    // Restores the bottom to top order of the list after segments have jumped to another cycle.
    std::sort(segments.begin(), segments.end(), [this](const auto& a, const auto& b) {
        return slotOf_[a->index] < slotOf_[b->index];
    });
}

// ---- refreshing and scrolling ----

void LevelSelectScene::refresh(bool force) {
    updateCoin(false);
    lastDailyRewardTime = GameData::getInstance()->getLastDailyRewardTime();
    const int top = GameData::getInstance()->topLevel;
    const int count = std::max(0, LevelManager::getInstance()->levelCount);
    // Rounds the top level up to its group's end: 15 stays 15, 16 gives 30. The number of levels
    // caps it, so the last group may be shorter.
    endLevel_ = std::min(count, ((top - 1) / kLevelsPerGroup + 1) * kLevelsPerGroup);
    contentHeight_ =
        std::max(kViewSize.height, std::trunc(getOffsetForLevel(endLevel_)) + kContentAboveEnd);
    scrollView->setInnerContainerSize({kViewSize.width, contentHeight_});
    if (lockSign) {
        // Just above the group's last level, where the road is cut off.
        lockSign->setPosition(kMapCentreX, getOffsetForLevel(endLevel_) + kLockAboveEnd);
        // Hidden once the group's end is also the last level, as nothing follows to be locked.
        lockSign->setVisible(endLevel_ < count);
    }
    const Level* current = LevelManager::getInstance()->currentLevel;
    // Goes back to the level last chosen, if there is one, rather than to the top level. This must
    // follow the new content height, which gotoLevel() clamps against.
    gotoLevel(current ? current->number : top);
    // placeSegments() has already refreshed the segments without force; this pass hands on the
    // caller's `force`.
    for (auto& segment : segments) segment->refresh(force);
}

// Uses contentHeight_ as refresh() left it. With 2000 of content and a level at 1500 the wanted
// bottom of 1233 is cut to 1200, the highest the view can stand. The inner max keeps the upper
// bound from falling below the lower one, which clamp requires.
void LevelSelectScene::gotoLevel(int level) {
    const float y = getOffsetForLevel(level);
    const float bottom =
        std::clamp(y - kLevelViewY, 0.f, std::max(0.f, contentHeight_ - kViewSize.height));
    scrollView->setContentOffset({0, -bottom});
    // Called directly so that the segments are right even when the offset did not change.
    placeSegments();
}

void LevelSelectScene::onScrolled() {
    const engine::Vec2 offset = scrollView->getContentOffset();
    // Never below the start of the road.
    if (offset.y > 0) {
        // Setting the offset calls this method again with 0, and that call does the rest of the
        // work; hence the return.
        scrollView->setContentOffset({0, 0});
        return;
    }
    if (lockSign) {
        // Ends the fade of the previous scroll call, which would otherwise go on against a new
        // fade or the reset to full opacity. The offset runs negative upward, so the test is true
        // while the view is pulled past the content's top.
        lockSign->stopAllActions();
        if (-offset.y > contentHeight_ - kViewSize.height)
            lockSign->runAction(engine::FadeTo::create(kLockFadeSeconds, kLockPulledOpacity));
        else
            lockSign->setOpacity(255);
    }
    placeSegments();
}

// ---- the mark ----

void LevelSelectScene::makemark() {
    if (!mark) return;
    const int count = LevelManager::getInstance()->levelCount;
    const int top = std::clamp(GameData::getInstance()->topLevel, 1, std::max(1, count));
    float x = kMapCentreX;
    const float y = getOffsetForLevel(top, nullptr, &x);
    // Drops a slide still under way together with its closing callback, so the mark is not pulled
    // back to an older target.
    mark->stopAllActions();
    if (!_topLevelSuccesed || top < 2) {
        mark->setPosition(x, y);
        return;
    }
    // Cleared before the slide starts, so a later call just puts the mark on the top level.
    _topLevelSuccesed = false;
    float fromX = kMapCentreX;
    const float fromY = getOffsetForLevel(top - 1, nullptr, &fromX);
    mark->setPosition(fromX, fromY);
    // The new level shows locked while the mark travels, and opens with a pop
    // when it arrives.
    LevelButton* unlocked = buttonForLevel(top);
    // Null when the top level's segment is showing other numbers; the mark still slides, just
    // without the locked look.
    if (unlocked && unlocked->button) {
        unlocked->button->setEnabled(false);
        unlocked->button->setBright(false);
        if (unlocked->label) unlocked->label->setVisible(false);
    }
    mark->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kMarkSlideSeconds, {x, y}), engine::CallFunc::create([this, top] {
             // Looked up again on arrival: during the slide the player may have scrolled, and the
             // button found earlier may by then carry another level.
             LevelButton* button = buttonForLevel(top);
             if (!button) return;
             button->setLevel(top);
             button->holder->runAction(engine::Sequence::create(
                 {engine::ScaleTo::create(kUnlockPopSeconds, kUnlockPopScale),
                  engine::ScaleTo::create(kUnlockPopSeconds, 1.0f)}));
         })}));
}

// ---- entering and leaving ----

void LevelSelectScene::onEnter() {
    ScaledLayer::onEnter();
    // The scene can enter more than once; the bonus is offered by itself on the first entry alone.
    if (entered_) return;
    entered_ = true;
    GameData* data = GameData::getInstance();
    lastDailyRewardTime = data->getLastDailyRewardTime();
    const long now = static_cast<long>(time(nullptr));
    // Due 86400 seconds after the last reward: one taken at 1000 can be claimed from 87400 on.
    if (now - kSecondsPerDay - lastDailyRewardTime >= 0 && data->topLevel >= kDailyTopLevel) {
        dailyShownOnEntry_ = true;
        showDailyBonusDialog();
    }
}

void LevelSelectScene::onEnterTransitionDidFinish() {
    ScaledLayer::onEnterTransitionDidFinish();
    GameState::_isLevelScene = true;
    GGBridge::hideBanner();
    // Created once, so finishing another transition does not register a second listener.
    if (!keyListener_) {
        keyListener_ = engine::KeyListener::create();
        keyListener_->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
            onKeyReleased(code, event);
        };
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            keyListener_.get(), this);
    }
    // Skipped when the daily bonus has opened by itself, so that two dialogs do not pile up on
    // entry.
    if (!dailyShownOnEntry_) decideRatingPrompt();
    makemark();
    if (openLevelOnEnter > 0) {
        const int level = openLevelOnEnter;
        // Reset before the dialog opens, so a later transition does not open it again. If the
        // level cannot be made current, the request is dropped.
        openLevelOnEnter = 0;
        if (LevelManager::getInstance()->setCurrentLevel(level)) {
            gotoLevel(level);
            OpenLevelDialog::createWithLevelNumber(level)->show(this, Popup::kZOrder);
        }
    }
}

// With top level 12, eight days since the last prompt are enough for a player who has not rated;
// one who has is asked again after 14 days or 50 levels. When no prompt is due, players past level
// 5 get the pop window instead.
void LevelSelectScene::decideRatingPrompt() {
    GameData* data = GameData::getInstance();
    const int top = data->topLevel;
    const int days = data->getLastRateAbsDays();
    const int since = top - data->getLastRateLevelId();
    if (top > kRateTopLevel && ((days >= kRateDaysUnrated && !data->isRateClickOk()) ||
                                days >= kRateDaysAny || since >= kRateLevels)) {
        MapDialogHooks::showRateDialog(*this);
        // Both counts restart from this prompt; without that the same condition would hold again
        // on the next map.
        data->setRateAbsDays();
        data->setRateLevelId(top);
        data->flush();
    } else if (top > kPopWindowTopLevel) {
        MapDialogHooks::showPopWindow();
    }
}

void LevelSelectScene::onKeyReleased(engine::KeyCode code, engine::Event* event) {
    if (code != engine::KeyCode::Back && code != engine::KeyCode::Escape &&
        code != engine::KeyCode::Backspace)
        return;
    MapDialogHooks::exitRequest();
    // Keeps the handled key from reaching further listeners; other keys have returned above and
    // pass on untouched.
    if (event) event->stopPropagation();
}

void LevelSelectScene::update(float) {
    const long now = static_cast<long>(time(nullptr));
    // Seconds past the moment the bonus falls due, negative while time is left. An hour after a
    // reward r is -82800 and the label reads "23:00:00"; at r = 0 it reads "00:00:00", and "Claim"
    // follows a second later.
    const long r = now - kSecondsPerDay - lastDailyRewardTime;
    if (r < 1) {
        if (dailyTimeLabel) {
            dailyTimeLabel->setVisible(true);
            ui::setText(dailyTimeLabel, clockText(-r));
        }
        // This runs every frame, so the timeline is rewound only if it has left its first frame.
        if (dailyTimeline && (dailyTimeline->isPlaying() || dailyTimeline->getCurrentFrame() != 0))
            dailyTimeline->gotoFrameAndPause(0);
        return;
    }
    if (dailyTimeLabel) ui::setText(dailyTimeLabel, "Claim");
    // The check lets the loop run on; starting it every frame would hold it at its beginning.
    if (dailyTimeline && !dailyTimeline->isPlaying()) dailyTimeline->play("showEffect", true);
}

// ---- taps ----

void LevelSelectScene::onSelectLevel(engine::Widget* sender) {
    if (!sender) return;
    // The tag changes as segments are renumbered, so the level is read at the tap and one listener
    // serves a button for good.
    const int level = sender->getTag();
    // Locked buttons are disabled and never call; a level the catalogue
    // cannot give does nothing.
    if (level < 1 || level > GameData::getInstance()->topLevel) return;
    // Comes before the sound and the dialog, so a refused level gives neither.
    if (!LevelManager::getInstance()->setCurrentLevel(level)) return;
    ui::playClickSound();
    OpenLevelDialog::createWithLevelNumber(level)->show(this, Popup::kZOrder);
}

void LevelSelectScene::showSettingDialog() {
    MapDialogHooks::showSettingDialog(*this);
}

void LevelSelectScene::showGetCoinDialog() {
    MapDialogHooks::showGetCoinDialog(*this);
}

void LevelSelectScene::showDailyBonusDialog() {
    MapDialogHooks::showDailyBonusDialog(*this);
}

void LevelSelectScene::showMapNavDialog() {
    MapDialog::create(this)->show(this, Popup::kZOrder);
}

// ---- coins and the bag ----

void LevelSelectScene::updateCoin(bool animated) {
    if (!coinLabel) return;
    const int balance = GameData::getInstance()->getTotalGold();
    // Stops a count still running, whose later steps would overwrite the new balance.
    coinLabel->stopAllActions();
    if (!animated) {
        ui::setText(coinLabel, ui::format("%d", balance));
        return;
    }
    int from = 0;
    // Counts from the number now on the label, which may be midway through an earlier count; a
    // label of another type counts from 0.
    if (auto* text = dynamic_cast<engine::TextBMFont*>(coinLabel))
        from = std::atoi(text->getString().c_str());
    // Whole-number steps, with the remainder left to the last one: 100 to 117 shows 103, 106, 109,
    // 112 and 117. A falling balance works the same way with negative steps.
    const int step = (balance - from) / kCoinSteps;
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = 1; i <= kCoinSteps; ++i) {
        const int shown = i < kCoinSteps ? from + step * i : balance;
        steps.push_back(engine::CallFunc::create(
            [this, shown] { ui::setText(coinLabel, ui::format("%d", shown)); }));
        if (i < kCoinSteps) steps.push_back(engine::DelayTime::create(kCoinStepSeconds));
    }
    coinLabel->runAction(engine::Sequence::create(steps));
}

void LevelSelectScene::onCoinCollect() {
    MapDialogHooks::showCoinCollectEffect(*this);
    updateCoin(true);
}

void LevelSelectScene::playBagCollectAnim() {
    // Plays once; the end callback set in buildHud() brings back the idle loop.
    if (bagTimeline) bagTimeline->play("Big", false);
}
