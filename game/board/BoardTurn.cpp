// The turn cycle: the frame step and its order, the stillness tests, the
// after-drop step, the post-move step and the end of the level.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/ui/Button.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/board/CandyList.h"
#include "game/board/CandySource.h"
#include "game/board/Cell.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/pieces/TimebombCandySprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// A move worth more than this shows a praise word (and the count restarts).
constexpr int kPraiseScore = 2000;
constexpr int kPraiseWord = 0;
constexpr int kReshuffleWord = 4;
constexpr int kBonusTimeWord = 5;

// Idle hints: the move check after 1 s, the hint after 3 s.
constexpr float kHintCheckTime = 1;
constexpr float kHintTime = 3;

// The five-moves warning: effect request 17 (the "five moves left" layout),
// at a point of the scene, for 2 s.
constexpr int kWarnMoves = 5;
constexpr int kWarnEffectRequest = 17;
constexpr engine::Vec2 kWarnPoint{60, 600};
constexpr float kWarnSeconds = 2;

// Two pieces closer than this share of the cell diagonal stand on one spot.
constexpr float kOverlapShare = 1.f / 16;

bool isChocolateId(int id) {
    return id == Chocolate1 || id == Chocolate2;
}

}  // namespace

// ---- the frame step ----

bool Board::skipUnchangedSteps = true;

void Board::update(float dt) {
    // The inputs as this frame's actions left them: unchanged since a frame
    // step that changed nothing, the step would change nothing again. Only
    // then are they worth reading before the step.
    bool readBefore = false;
    if (skipUnchangedSteps && quiet_.valid) {
        readFrameStepInputs(stepInputs_);
        if (stepInputs_ == quiet_.inputs && quietFrames(dt, 1) >= 1) {
            skipUpdates(1, dt);
            noteInputsRead();
            return;
        }
        std::swap(stepInputs_, quiet_.inputs);
        readBefore = true;
    }
    quiet_.valid = false;
    quiet_.active = quiet_.idleReset = quiet_.idleCounted = quiet_.hints = quiet_.worked = false;
    frameStep(dt);
    // A step that did work has changed its inputs: nothing to read. One that
    // wrote none of them left them as it found them, read once now.
    if (quiet_.worked) return;
    if (quiet_.untouched) {
        if (!readBefore) readFrameStepInputs(quiet_.inputs);
        quiet_.valid = true;
    } else if (readBefore) {
        readFrameStepInputs(stepInputs_);
        quiet_.valid = stepInputs_ == quiet_.inputs;
        std::swap(stepInputs_, quiet_.inputs);
    }
    // A step that wrote its inputs without a reading from before it stays
    // unknown: the next frame steps in full and reads them again.
    noteInputsRead();
}

void Board::noteInputsRead() {
    engine::Director& director = engine::Director::getInstance();
    quiet_.tick = director.getTickedFrames();
    quiet_.calls = director.getScheduler().callsMade();
}

bool Board::StepInputs::operator==(const StepInputs& o) const {
    return size == o.size &&
           std::memcmp(words.data(), o.words.data(), size * sizeof(uint64_t)) == 0;
}

int Board::quietUpdates(float dt, int limit) {
    if (!quiet_.valid) return 0;
    // Asked right after this frame's step with nothing run since (no other
    // update, timer or work), the inputs are still those the step left.
    engine::Director& director = engine::Director::getInstance();
    const bool untouchedSince = quiet_.tick == director.getTickedFrames() &&
                                quiet_.calls == director.getScheduler().callsMade();
    if (!untouchedSince) {
        readFrameStepInputs(stepInputs_);
        if (!(stepInputs_ == quiet_.inputs)) return 0;
    }
    return quietFrames(dt, limit);
}

void Board::skipUpdates(int count, float dt) {
    // The clocks of the frame step, in its order, as the last one ran them;
    // retired pieces are let go in their frame as the step lets them go.
    const size_t retired = retired_.size();
    for (int n = 0; n < count; ++n) {
        clock_ += dt;
        releaseRetiredPieces();
        if (!quiet_.active) continue;
        for (CandyList* list : pendingLists) list->delay -= dt;
        busyTime = std::max(0.f, busyTime - dt);
        if (quiet_.idleReset) idleTime = 0;
        if (quiet_.idleCounted) idleTime += dt;
    }
    // Letting go changes no input the step acts on but the two counts: it
    // stays quiet, with the counts' word brought up to date.
    if (retired_.size() != retired && quiet_.inputs.size > kPieceCountsWord)
        quiet_.inputs.words[kPieceCountsWord] = pieceCountsWord();
}

int Board::quietFrames(float dt, int limit) const {
    if (dt <= 0) return 0;
    int quiet = limit;
    if (!quiet_.active) return quiet;
    // Each clock is run on, with the frame step's own sums, only as far as
    // the first frame in which it would cross its limit.
    for (const CandyList* list : pendingLists) {
        float delay = list->delay;
        for (int n = 0; n < quiet && delay > 0; ++n) {
            delay -= dt;
            if (delay <= 0) quiet = n;
        }
    }
    float busy = busyTime;
    for (int n = 0; n < quiet && busy > 0; ++n) {
        busy = std::max(0.f, busy - dt);
        if (busy <= 0) quiet = n;
    }
    if (quiet_.hints && quiet_.idleCounted) {
        float idle = idleTime;
        for (int n = 0; n < quiet; ++n) {
            if (quiet_.idleReset) idle = 0;
            idle += dt;
            if ((idle > kHintCheckTime && !hintChecked) || idle > kHintTime) quiet = n;
        }
    }
    return quiet;
}

uint64_t Board::pieceCountsWord() const {
    return static_cast<uint64_t>(adopted_.size()) << 32 | retired_.size();
}

void Board::readFrameStepInputs(StepInputs& inputs) const {
    // Room for the fixed words, the goals, the lists and every cell; written
    // through a pointer, as this runs in every frame that is not skipped.
    size_t room = 16 + Level::kMaxTargets + sources.count() + 10 * kGridCells;
    for (const CandyList* list : pendingLists) room += 3 + list->pieces.count();
    // Where pieces stand and how they are scaled only shape how the board
    // looks (the step puts scales back); fast-forward draws nothing.
    const bool withLooks = !engine::Director::getInstance().isFastForward();
    std::vector<uint64_t>& out = inputs.words;
    if (out.size() < room) out.resize(room);
    uint64_t* w = out.data();
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return static_cast<uint64_t>(b);
    };
    // Two counts whole in one word, in the order they are declared.
    auto pair = [](int low, int high) {
        return static_cast<uint64_t>(static_cast<uint32_t>(low)) |
               static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
    };
    auto ptr = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
    *w++ = static_cast<uint64_t>(phase) << 32 | static_cast<uint32_t>(result);
    *w++ = boardActive | GameState::_isPaused << 1 | GameState::_isEnded << 2 |
           GameState::_isBonusTime << 3 | tutorialShown << 4 | hintChecked << 5 | moveMade << 6 |
           mechanicsDue << 7 | ghostsDue << 8 | lowMovesWarned << 9 | bonusStarted << 10 |
           chocolateHit << 11 | setUp << 12 | noMoveLeft << 13;
    *w++ = static_cast<uint64_t>(turnScore) << 32 | static_cast<uint32_t>(lastGroupSize);
    *w++ = static_cast<uint64_t>(dropItemsOnBoard) << 32 | static_cast<uint32_t>(fliesInFlight);
    static_assert(kPieceCountsWord == 4, "the counts' word is the fifth");
    *w++ = pieceCountsWord();
    *w++ = ptr(boosterBar);
    const TargetBar* bar = TargetBar::getInstance();
    *w++ = bar ? static_cast<uint32_t>(bar->moves) : 0;
    *w++ = candyLayer ? candyLayer->getChildrenCount() : 0;
    *w++ = level ? level->ended : 0;
    // (belts, ghosts, finale) The ending waits for the finale's planned steps.
    *w++ = static_cast<uint32_t>(bonusStepsLeft);
    const int goals = level ? std::min(level->targetCount, Level::kMaxTargets) : 0;
    for (int i = 0; i < goals; ++i) *w++ = static_cast<uint32_t>(level->remainingTargets[i].count);
    *w++ = static_cast<uint64_t>(pendingLists.count());
    for (const CandyList* list : pendingLists) {
        *w++ = ptr(list);
        *w++ = static_cast<uint64_t>(list->reason) << 40 |
               static_cast<uint64_t>(list->convertTo) << 8 | list->isPair | list->spreadCloth << 1;
        *w++ = static_cast<uint64_t>(list->pieces.count());
        for (const CandySprite* piece : list->pieces) *w++ = ptr(piece);
    }
    for (const CandySource* source : sources) *w++ = static_cast<uint64_t>(source->reserve.count());
    // Every field of the grid read below is counted as it changes: drawing
    // nothing, the count alone tells an unchanged grid, without the walk.
    if (!withLooks) {
        *w++ = g_gridChanges;
        inputs.size = static_cast<size_t>(w - out.data());
        return;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c);
            const Cell* cell = cellGrid[i];
            if (!cell) continue;
            const CandySprite* piece = pieceGrid[i];
            // (candyBeforeMove is the refill plan's own: set before it is read.)
            *w++ = ptr(cell->candy);
            *w++ = pair(cell->jellyLayers, cell->oilLayers);
            *w++ = pair(cell->coverLayers, cell->lockLayers);
            *w++ = ptr(piece);
            const uint64_t cellFlags = cell->hasFootCloth | cell->propagating << 1;
            if (!piece) {
                *w++ = cellFlags;
                continue;
            }
            *w++ = cellFlags | piece->reserved << 2 | piece->propagating << 3 | piece->moving << 4 |
                   piece->leaving << 5 | static_cast<uint64_t>(piece->type) << 32;
            *w++ = pair(piece->state, piece->coverCount);
            *w++ = ptr(piece->movePath);
            *w++ = ptr(piece->cell);
            if (!withLooks) continue;
            const engine::Vec2 at = piece->getPosition();
            *w++ = bits(at.x) << 32 | bits(at.y);
            *w++ = bits(piece->getScaleX()) << 32 | bits(piece->getScaleY());
        }
    }
    inputs.size = static_cast<size_t>(w - out.data());
}

void Board::frameStep(float dt) {
    clock_ += dt;
    waitingForMove = false;
    const size_t retired = retired_.size();
    releaseRetiredPieces();
    // Until a step below may act, this one has changed nothing but clocks.
    quiet_.untouched = retired_.size() == retired;
    if (!boardActive || GameState::_isPaused) return;
    quiet_.active = true;
    for (CandyList* list : pendingLists) list->delay -= dt;
    busyTime = std::max(0.f, busyTime - dt);

    if (boosterBar)
        setBoosterBarEnabled(getWholeCandyState() == 0 && busyTime <= 0 &&
                             (phase == kPhaseWaiting || phase == kPhaseBooster));
    if (tutorialShown) {
        if (boosterBar) setBoosterBarEnabled(false);
        idleTime = 0;
        quiet_.idleReset = true;
    }
    if (phase == kPhaseMechanics) return;

    if (explodeCandies()) {
        idleTime = 0;
        quiet_.worked = true;
        return;
    }
    // From here on a step that writes any of its inputs clears untouched
    // where it writes; one that returns having written none left them as
    // they were (most frames of a cascade return so, at !isSettled below).
    processWithBuddha();
    if (phase == kPhaseBlocked || bSwappingOrShakingOrChangingExist()) return;
    idleTime += dt;
    quiet_.idleCounted = true;
    if (busyTime > 0) return;

    if (dropCandies()) {
        idleTime = 0;
        quiet_.worked = true;
        return;
    }
    // While pieces move or lists wait, the after-drop step does nothing and
    // the board is not settled: one scan tells both.
    const bool moving = !isSettled();
    if (!moving) onAfterDrop();
    if (turnScore > kPraiseScore) {
        quiet_.untouched = false;
        showPraise(kPraiseWord);
        turnScore = 0;
    }
    if (moving || !isSettled()) return;
    quiet_.untouched = false;  // the settled board's steps are not tracked

    prepareTurn();
    playFiveMovesWarning();
    if (!isSettled()) return;
    if (mechanicsDue) processWithGhost();
    if (!isSettled()) return;
    if (mechanicsDue) processWithScoop();
    if (checkDropItem()) return;
    if (checkGameEnd()) {
        playEnding();
        return;
    }
    // A losing animation (phase 5 until it ends) takes no move, nor does a
    // board that a scoop's shot has just set merging.
    waitingForMove = phase != kPhaseOver && isSettled();
    quiet_.hints = true;

    if (idleHints) idleHintStep();
    if (isChargeGaugeFull() && getWholeCandyState() == 0 && spawnChargingBooster())
        emptyChargeGauge();
}

void Board::idleHintStep() {
    if (idleTime > kHintCheckTime && !hintChecked) {
        hintChecked = true;
        if (!canBeShowHint()) {
            idleTime = 0;
            shuffling();
            showPraise(kReshuffleWord);
            hintChecked = false;
        }
    }
    if (idleTime > kHintTime) {
        hintChecked = false;
        idleTime = 0;
        clearHints(true);
        if (canBeShowHint()) {
            showHints();
        } else {
            shuffling();
            showPraise(kReshuffleWord);
        }
    }
}

void Board::playFiveMovesWarning() {
    const TargetBar* bar = TargetBar::getInstance();
    if (lowMovesWarned || !bar || bar->moves != kWarnMoves || !pendingLists.empty() ||
        (level && level->isSuccess()))
        return;
    SoundManager::playEffectSound(SoundManager::kWarnMoveSound);
    lowMovesWarned = true;
    EffectNode* node = SpawnManager::getInstance()->spawnCandyExplosionEffect(
        static_cast<ExplosionAnimType>(kWarnEffectRequest), Empty);
    if (!node || !flyLayer) return;
    node->setPosition(flyLayer->convertToNodeSpace(kWarnPoint));
    node->showEffect(false);
    flyLayer->addChild(node);
    // It leaves the pool for good: the layer's reference is the only one left.
    node->release();
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kWarnSeconds), engine::RemoveSelf::create()}));
}

// ---- stillness ----

bool Board::bSwappingOrShakingOrChangingExist() const {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const CandySprite* piece = pieceGrid[gridIndex(r, c)]) {
                const int s = piece->state;
                if (s == CandySprite::Swapping || s == CandySprite::Merging ||
                    s == CandySprite::Shaking)
                    return true;
            }
    return false;
}

// ---- after a drop ----

bool Board::onAfterDrop() {
    if (getWholeCandyState() != 0 || !pendingLists.empty()) return false;
    quiet_.untouched = false;

    removeDoubledPieces();

    findMatchesOnBoard();

    bool bombQueued = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c);
            const Cell* cell = cellGrid[i];
            CandySprite* piece = pieceGrid[i];
            if (cell->isHole || !piece || piece->reserved) continue;
            piece->setPropagating(false);
            if (piece->pieceClass() != PieceClass::Bomb) continue;
            auto* bomb = static_cast<BombCandySprite*>(piece);
            if (bomb->blastsLeft != 1) continue;
            // A bomb that has blasted once goes off again on its own.
            auto* again = new CandyList();
            again->add(bomb);
            again->reason = ByMatch;
            pendingLists.add(again);
            bombQueued = true;
        }
    }
    return bombQueued;
}

void Board::removeDoubledPieces() {
    if (!candyLayer) return;
    // Of two pieces drawn on one spot, the one the grid does not know goes. A
    // piece the grid holds is never removed, even where the grid does not
    // expect it, so the grid stays whole.
    const float limit = std::hypot(cellSize.width, cellSize.height) * kOverlapShare;
    const float limit2 = limit * limit;
    auto held = [](const CandySprite* p) { return p->cell && p->cell->candy == p; };
    auto registeredUnder = [this](const CandySprite* p) {
        const Cell* cell = getTouchCell(p->getPositionX(), p->getPositionY());
        return cell && cell->candy == p;
    };
    // Nearly always no two nodes of the layer are that close: their places
    // sorted by x show it in a single pass (no piece type asked), and the
    // pairwise walk of the pieces below only runs when some are.
    closeByX_.clear();
    for (const engine::Node* child : candyLayer->getChildren())
        closeByX_.push_back(child->getPosition());
    std::sort(closeByX_.begin(), closeByX_.end(),
              [](const engine::Vec2& a, const engine::Vec2& b) { return a.x < b.x; });
    bool anyClose = false;
    for (size_t i = 0; i < closeByX_.size() && !anyClose; ++i)
        for (size_t j = i + 1; j < closeByX_.size() && closeByX_[j].x - closeByX_[i].x < limit;
             ++j) {
            const engine::Vec2 d = closeByX_[j] - closeByX_[i];
            if (d.x * d.x + d.y * d.y < limit2) {
                anyClose = true;
                break;
            }
        }
    if (!anyClose) return;
    // A copy of the layer's pieces in child order, kept in step with the
    // layer as pieces go.
    std::vector<DrawnPiece>& drawn = drawnPieces_;
    drawn.clear();
    for (engine::Node* child : candyLayer->getChildren())
        if (auto* piece = dynamic_cast<CandySprite*>(child))
            drawn.push_back({piece, piece->getPosition()});
    auto erase = [this, &drawn](size_t k) {
        retirePiece(drawn[k].piece);
        drawn.erase(drawn.begin() + static_cast<std::ptrdiff_t>(k));
    };
    for (size_t i = 0; i < drawn.size();) {
        bool removedP = false;
        for (size_t j = i + 1; j < drawn.size();) {
            const engine::Vec2 d = drawn[j].at - drawn[i].at;
            if (d.x * d.x + d.y * d.y >= limit2) {
                ++j;
                continue;
            }
            CandySprite* p = drawn[i].piece;
            if (!registeredUnder(p) && !held(p)) {
                erase(i);  // the next piece moves into index i
                removedP = true;
                break;
            }
            if (!held(drawn[j].piece)) {
                erase(j);  // the next piece moves into index j
                continue;
            }
            ++j;
        }
        if (!removedP) ++i;
    }
}

// ---- the post-move step ----

void Board::prepareTurn() {
    finishCake();
    if (getWholeCandyState() != 0) return;
    if (!moveMade) return;
    moveMade = false;
    mechanicsDue = true;
    // A move was there to make: the shuffles before it were not in vain.
    fruitlessShuffles = 0;

    bool chocolate = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c);
            Cell* cell = cellGrid[i];
            cell->setPropagating(false);
            CandySprite* piece = pieceGrid[i];
            if (cell->isHole || !piece) continue;
            piece->reserved = false;
            if (isChocolateId(piece->type)) chocolate = true;
            if (isTimebombId(piece->type)) {
                auto* bomb = dynamic_cast<TimebombCandySprite*>(piece);
                // Every time bomb counts down once, also after one has run out.
                if (bomb && !bomb->decTime()) {
                    showFailedAnimByTimeBomb(bomb);
                    phase = kPhaseOver;
                }
            }
        }
    }
    if (phase == kPhaseOver || phase == kPhaseBlocked) return;

    if (chocolate && !chocolateHit) {
        if (Cell* cell = getFrozenMakableCell()) {
            if (cell->candy) retirePiece(cell->candy);
            addNewCandy(cell->row, cell->col, Chocolate1, 0);
            increaseFrozenCount();
        }
    }
    chocolateHit = false;
    processWithConveyor();
    moveMade = false;
}

// ---- the end of the level ----

bool Board::checkGameEnd() {
    if (!level || !(level->isSuccess() || level->isEnded() || noMoveLeft)) return false;
    if (losingBlasts > 0) return false;
    phase = kPhaseOver;
    GameState::_isEnded = true;
    return true;
}

void Board::playEnding() {
    if (bSwappingOrShakingOrChangingExist()) return;
    // The last move's cascades play out before the end is announced.
    if (explodeCandies() || dropCandies() || onAfterDrop()) return;
    if (level->isSuccess() && !bonusStarted) {
        if (getWholeCandyState() != 0) return;
        bonusStarted = true;
        GameState::_isBonusTime = true;
        showPraise(kBonusTimeWord);
        level->colorMask = Level::kAllColors;
        if (boosterBar) {
            setBoosterBarEnabled(false);
            if (boosterBar->pauseButton) boosterBar->pauseButton->setEnabled(false);
        }
        startBonusTime();
        return;
    }
    // The finale's steps wait on their own clocks: until the last has run the
    // board may look settled without being done.
    if (bonusStepsLeft > 0) return;
    if (getWholeCandyState() == 0 && pendingLists.empty()) showResultStep();
}

void Board::showResultStep() {
    result = level && level->isSuccess() ? PlayResult::Won : PlayResult::Lost;
    // Pausing stops the frame step, so the result is taken once; the game
    // scene pauses the play and opens its result dialog.
    if (onResultStep)
        onResultStep();
    else
        GameState::_isPaused = true;
}
