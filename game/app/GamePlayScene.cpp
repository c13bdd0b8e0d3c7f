#include "game/app/GamePlayScene.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/host/AdsControl.h"
#include "game/host/GGBridge.h"
#include "game/host/NativeAdsNode.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/level/Math.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GamePauseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/Popup.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>
#include <cstdlib>

GamePlayScene* GamePlayScene::_instance = nullptr;

static_assert(GamePlayScene::kContinueMoves == TargetBar::kAddedMoves,
              "a continue gives the moves the goal bar adds");

namespace {

constexpr int kAdPolicyDraws = 1000;

// A uniform draw in [0, 1) from the game's random sequence.
float unitDraw() {
    return static_cast<float>(Math::random(kAdPolicyDraws)) / kAdPolicyDraws;
}

}  // namespace

// ---- construction ----

engine::Scene* GamePlayScene::createScene() {
    auto* layer = new GamePlayScene();
    if (!layer->initWithCurrentLevel()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

GamePlayScene::GamePlayScene() {
    _instance = this;
}

GamePlayScene::~GamePlayScene() {
    pauseDialog.reset();
    // The board and the bars refer to the level copy, so they go first; and
    // only once the pictures are gone can their textures be dropped.
    removeAllChildren();
    level = nullptr;
    board = nullptr;
    targetBar = nullptr;
    level_.reset();
    engine::Log::debug("===Game play remove");
    // The next scene may already run; it keeps what it uses.
    if (_instance == this) _instance = nullptr;
    engine::TextureCache::shared().removeUnusedTextures();
}

bool GamePlayScene::initWithCurrentLevel() {
    if (!ScaledLayer::init()) return false;
    levelManager = LevelManager::getInstance();
    const Level* chosen = levelManager->currentLevel;
    if (!chosen) {
        engine::Log::error("GamePlayScene: no level has been chosen to play");
        return false;
    }
    // A copy of our own: the catalogue's current level changes when the
    // next play is chosen, while this scene may still be on screen.
    level_.reset(levelManager->getLevel(chosen->number - 1));
    if (!level_) return false;
    level = level_.get();
    level->reset();
    // The board does nothing until the entrance has finished.
    GameState::_isPaused = true;
    gameData = GameData::getInstance();
    SoundManager::playBgMusic(SoundManager::kMusicGaming, true);
    createChilds();
    if (!board || !board->setUp) {
        engine::Log::writef(engine::LogLevel::Error,
                            "GamePlayScene: level %d has no playable board", level->number);
        return false;
    }
    GGBridge::sendUMEvent(level->number, GGBridge::kEventLevelStart);
    return true;
}

void GamePlayScene::createChilds() {
    GameState::_isLevelScene = false;

    engine::Sprite* background = engine::Sprite::create(kBackgroundFile);
    const engine::Size picture = background->getContentSize();
    if (picture.width > 0 && picture.height > 0)
        background->setScale(
            std::max(_designSize.width / picture.width, _designSize.height / picture.height));
    background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(background, kZBackground);

    board = Board::create();
    if (!board->initWithLevel(level)) return;
    board->onResultStep = [this] {
        pauseGame(false);
        showResultDlg();
    };
    addChildLayout(board, ScaleMode::Fit, kBoardPosition, VerticalAnchor::None,
                   HorizontalAnchor::None, kZBoard);

    addBottomBar();

    targetBar = TargetBar::create();
    targetBar->initWithLevel(level);
    addChildLayout(targetBar, ScaleMode::Fit, {0, 0}, VerticalAnchor::Top, HorizontalAnchor::None,
                   kZTargetBar);

    ui::onClick(pauseButton, [this](engine::Widget*) { pauseGame(true); });
}

void GamePlayScene::addBottomBar() {
    boosterBar = BoosterBar::create(level);
    boosterBar->board = board;
    board->boosterBar = boosterBar;
    pauseButton = boosterBar->pauseButton;
    if (pauseButton) pauseButton->setName("pauseButton");
    addChildLayout(boosterBar, ScaleMode::Fit, {0, 0}, VerticalAnchor::None, HorizontalAnchor::None,
                   kZBoosterBar);
}

// ---- entering and leaving ----

void GamePlayScene::onEnterTransitionDidFinish() {
    // Also starts the board's frame step and touch listener.
    ScaledLayer::onEnterTransitionDidFinish();
    if (!gameData->isNoAds()) GGBridge::showBanner();
    if (!keyListener_) {
        keyListener_ = engine::KeyListener::create();
        keyListener_->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
            onKeyReleased(code, event);
        };
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            keyListener_.get(), this);
    }
    startGame();
}

void GamePlayScene::onExit() {
    GGBridge::hideBanner();
    ScaledLayer::onExit();
}

void GamePlayScene::startGame() {
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
}

// ---- pause ----

void GamePlayScene::holdPlay() {
    pause();
    if (board) board->pause();
    SoundManager::pauseBgMusic();
}

void GamePlayScene::releasePlay() {
    resume();
    if (board) board->resume();
    SoundManager::resumeBgMusic();
}

void GamePlayScene::pauseGame(bool show) {
    if (GameState::_isPaused) return;
    GameState::_isPaused = true;
    holdPlay();
    if (show) showPauseDlg();
}

void GamePlayScene::resumeGame() {
    if (!GameState::_isPaused) return;
    GameState::_isPaused = false;
    releasePlay();
}

void GamePlayScene::showPauseDlg() {
    if (!pauseDialog) {
        pauseDialog = GamePauseDialog::create();
        pauseDialog->onQuit = [this] { endGame(); };
        pauseDialog->onResume = [this] { resumeGame(); };
        pauseDialog->onRetry = [this] { restartGame(); };
    }
    showPopup(pauseDialog.get());
}

void GamePlayScene::showPopup(Popup* popup) {
    if (!popup) return;
    SoundManager::playEffectSound(SoundManager::kDialogOutSound);
    popup->show(this, Popup::kZOrder);
}

void GamePlayScene::onKeyReleased(engine::KeyCode code, engine::Event* event) {
    switch (code) {
        case engine::KeyCode::Back:
        case engine::KeyCode::Escape:
            if (!GameState::_isPaused)
                pauseGame(true);
            else
                resumeGame();
            if (event) event->stopPropagation();
            break;
        case engine::KeyCode::Digit0:
            // The board's next end test finds the level won.
            if (level) level->setAllTargetDone();
            break;
        case engine::KeyCode::Digit1:
            showResultDlg();
            break;
        default:
            break;
    }
}

// ---- the end of the level ----

void GamePlayScene::showResultDlg() {
    if (level->isSuccess()) {
        LevelSelectScene::_topLevelSuccesed = level->number == gameData->topLevel;
        const GameResult result{targetBar->score, targetBar->starsGained};
        gameData->onLevelPass(level->number, result.score, result.stars);
        GameWinDialog* win = GameWinDialog::createWithLevel(level, result);
        win->onNextLevel = [this] { startNextLevel(); };
        win->onRetry = [this] { restartGame(); };
        win->onEndGame = [this] { endGame(); };
        win->onButtonsReady = [this] { applyAdPolicy(true); };
        win->show(this, Popup::kZOrder);
        SoundManager::playBgMusic(SoundManager::kMusicSuccess, false);
        GGBridge::sendUMEvent(level->number, GGBridge::kEventLevelWin);
    } else if (!level->ended) {
        ++level->continueOffers;
        OutOfMoveDialog* offer = OutOfMoveDialog::create(level->continueOffers);
        offer->onContinue = [this](bool withRainbow) { continueWithCoins(withRainbow); };
        offer->onGiveUp = [this] { showLoseDlg(); };
        offer->show(this, Popup::kZOrder);
    } else {
        showLoseDlg();
        GGBridge::sendUMEvent(level->number, GGBridge::kEventLevelLose);
    }
}

void GamePlayScene::showLoseDlg() {
    GameLoseDialog* lose = GameLoseDialog::create(level->number);
    lose->onEndGame = [this] { endGame(); };
    lose->onRetry = [this] { restartGame(); };
    lose->show(this, Popup::kZOrder);
    SoundManager::playBgMusic(SoundManager::kMusicFail, false);
    applyAdPolicy(false);
}

void GamePlayScene::applyAdPolicy(bool won) {
    if (NativeAdsNode::useNativeType(level->number, won) <= 0 || gameData->isNoAds()) return;
    const float delay =
        won ? kWinAdDelay + kWinAdSpread * unitDraw() : kLoseAdDelay + kLoseAdSpread * unitDraw();
    AdsControl::delayFullAds(delay, gameData->topLevel > kBigAdTopLevel ? 1 : 0);
}

// ---- continuing after the moves ran out ----

void GamePlayScene::continuePlay() {
    // The goal bar shows the moves and gives them to the level's end test.
    targetBar->addMoveCount();
    GameState::_isPaused = false;
    GameState::_isBonusTime = false;
    GameState::_isEnded = false;
    resume();
    board->phase = kPhaseWaiting;
    // The play goes on: the next end gets a result step of its own.
    board->result = PlayResult::None;
}

void GamePlayScene::continueWithCoins(bool withRainbow) {
    continuePlay();
    if (withRainbow) board->addFiveMoveCandy();
    board->resume();
    SoundManager::resumeBgMusic();
}

void GamePlayScene::onVideoAdsRewardedMove5() {
    // The host calls from its own thread; the work is the game thread's.
    engine::Director::getInstance().getScheduler().performInGameThread([] {
        GamePlayScene* scene = _instance;
        OutOfMoveDialog* offer = OutOfMoveDialog::_instance;
        // A reward with no offer open (late, or for a scene that has gone)
        // changes nothing.
        if (!scene || !offer || !offer->getParent() || offer->isClosing()) return;
        offer->keepUntilFrameEnd();
        offer->close();
        scene->continuePlay();
        // The music comes back with the app's return from the video.
        scene->board->resume();
    });
}

// ---- leaving the play ----

void GamePlayScene::showOpenLevelDialog() {
    const Level* chosen = levelManager->currentLevel;
    OpenLevelDialog* dialog = OpenLevelDialog::createWithLevelNumber(chosen ? chosen->number : 0);
    dialog->onCloseButton = [this] { endGame(); };
    // The back key leaves as the close button does: the play behind is paused
    // and cannot be resumed from here.
    dialog->onBackKeyCloseCallback = [this] { endGame(); };
    dialog->show(this, Popup::kZOrder);
}

void GamePlayScene::restartGame() {
    pauseGame(false);
    showOpenLevelDialog();
}

void GamePlayScene::startNextLevel() {
    pauseGame(false);
    if (level->number < levelManager->levelCount) {
        if (!levelManager->setCurrentLevel(level->number + 1)) {
            // A next level that cannot be read: back to the map, where the
            // player still has every level before it.
            endGame();
            return;
        }
        showOpenLevelDialog();
        return;
    }
    LevelSelectScene::_topLevelSuccesed = false;
    levelManager->setCurrentLevel(level->number);
    if (engine::Scene* again = createScene())
        engine::Director::getInstance().replaceScene(again, kSceneFadeSeconds);
    else
        endGame();
}

void GamePlayScene::endGame() {
    GameState::_isLevelScene = true;
    pauseGame(false);
    engine::Director::getInstance().replaceScene(LevelSelectScene::createScene(),
                                                 kSceneFadeSeconds);
}
