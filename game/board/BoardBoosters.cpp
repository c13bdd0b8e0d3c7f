// The boosters on the board: the pre-level bonus boosters placed at the start
// of a level, and the random plain candy they and the continue's rainbow take.

#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Sprite.h"
#include "game/app/SoundManager.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/BoosterBar.h"
#include "game/level/Math.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"

#include <algorithm>

namespace {

// The first bonus piece shows at once after the fill, each further one a
// little later, so they pop up one by one.
constexpr float kBonusFirstDelay = 0.2f;
constexpr float kBonusDelayStep = 0.2f;
constexpr float kBonusConvertSeconds = 0.2f;

// The hammer falls for 0.67 s before its piece is hit.
constexpr int kHammerEffectKind = 49;
constexpr float kHammerSeconds = 0.67f;
constexpr float kHammerEffectScale = 2.0f;
// The line, bomb and colour boosters' picture grows, settles, waits, and
// then the strike goes off; the turn goes on a little after.
constexpr float kAimGrowSeconds = 0.3f, kAimGrowScale = 2.0f;
constexpr float kAimSettleSeconds = 0.2f, kAimSettleScale = 1.3f;
constexpr float kAimWaitSeconds = 0.2f;
constexpr float kAfterStrikeSeconds = 0.1f;
constexpr const char* kAimPictures[] = {
    nullptr,
    nullptr,
    "images/plist/dialog3/magic_bomb.png",
    "images/plist/tex_symbol/charge_tool_4.png",
    "images/plist/tex_symbol/same.png",
};

// The colour booster's targets: colour pieces, flies, rainbows and add-five
// pieces.
bool takesColourBooster(int id) {
    return inRange(id, 1, 36) || inRange(id, 51, 56) || id == Rainbow || inRange(id, 201, 206);
}

}  // namespace

CandySprite* Board::findRandomColorCandy() const {
    if (rows < 1 || cols < 1) return nullptr;
    int row = Math::random(rows), col = Math::random(cols);
    for (int visited = 0; visited < rows * cols; ++visited) {
        const Cell* cell = cellAt(row, col);
        CandySprite* piece = pieceAt(row, col);
        if (cell && !cell->isHole && !cell->isPieceHeld() && piece && isPlainId(piece->type) &&
            piece->state == CandySprite::Idle && !piece->cover && piece->coverCount == 0)
            return piece;
        if (++col == cols) {
            col = 0;
            if (++row == rows) row = 0;
        }
    }
    return nullptr;
}

void Board::addFiveMoveCandy() {
    if (CandySprite* piece = findRandomColorCandy()) piece->convert(Rainbow);
}

void Board::addBonusBoosterItem() {
    GameData* data = GameData::getInstance();
    float delay = kBonusFirstDelay;
    // Puts a piece of identifier `base` + the candy's colour (or `base` alone
    // for the rainbow) in place of a random plain candy; false with none left.
    auto place = [this, &delay](int base, bool coloured) {
        CandySprite* old = findRandomColorCandy();
        if (!old || !old->cell) return false;
        const int id = coloured ? base + colorOf(old->type) : base;
        CandySprite* fresh =
            addNewCandy(old->cell->row, old->cell->col, static_cast<CandyAndTargetID>(id), 0);
        showConvertAction(old, fresh, delay, kBonusConvertSeconds);
        delay += kBonusDelayStep;
        return fresh != nullptr;
    };
    if (data->isBonusBoosterSelected(BonusBoosterType::Line)) {
        const bool horizontal = place(HLineRed - 1, true);
        const bool vertical = place(VLineRed - 1, true);
        if (!horizontal && !vertical) data->addBonusBooster(BonusBoosterType::Line, 1);
    }
    if (data->isBonusBoosterSelected(BonusBoosterType::Bomb)) {
        const bool first = place(BombRed - 1, true);
        const bool second = place(BombRed - 1, true);
        if (!first && !second) data->addBonusBooster(BonusBoosterType::Bomb, 1);
    }
    if (data->isBonusBoosterSelected(BonusBoosterType::Color) && !place(Rainbow, false))
        data->addBonusBooster(BonusBoosterType::Color, 1);
}

// ---- the in-game boosters ----

void Board::setBoosterBarEnabled(bool on) {
    if (boosterBar) boosterBar->setEnabled(on);
}

bool Board::boosterMayStrike(BoosterType type, const Cell* cell) {
    if (!cell || cell->isHole || !cell->candy) return false;
    const CandySprite* piece = cell->candy;
    const int id = piece->type;
    const bool free = !cell->isPieceHeld() && !piece->cover;
    switch (type) {
        case BoosterType::Hammer:
            return !isDropId(id);
        case BoosterType::Line:
        case BoosterType::Bomb:
            return free && !isDropId(id) && id != Ghost;
        case BoosterType::Color:
            return free && takesColourBooster(id);
    }
    return false;
}

bool Board::canUseBooster() {
    if (!boosterBar) return false;
    return boosterMayStrike(static_cast<BoosterType>(boosterBar->selectedBooster), boosterCell);
}

bool Board::useBooster() {
    if (!boosterBar || !boosterCell || !boosterCell->candy) return false;
    const int type = boosterBar->selectedBooster;
    CandySprite* piece = boosterCell->candy;
    // A booster is a move of its own, though it costs none.
    auto asAMove = [this] {
        moveMade = true;
        ghostsDue = true;
        mechanicsDue = false;
    };
    if (type == static_cast<int>(BoosterType::Hammer)) {
        showEffect(spawnManager ? spawnManager->spawnEffect(kHammerEffectKind) : nullptr,
                   piece->getPosition(), kHammerSeconds, kHammerEffectScale, false);
        boosterCell = nullptr;
        runAction(engine::Sequence::create({
            engine::DelayTime::create(kHammerSeconds),
            engine::CallFunc::create(
                [] { SoundManager::playEffectSound(SoundManager::kHammerSound); }),
        }));
        auto* group = new CandyList();
        group->add(piece);
        group->reason = BySpecial;
        group->delay = kHammerSeconds;
        pendingLists.add(group);
        // No touch and no other booster while the hammer falls.
        busyTime = std::max(busyTime, kHammerSeconds);
        asAMove();
        clearHints(true);
        return true;
    }
    if (type < static_cast<int>(BoosterType::Line) || type > static_cast<int>(BoosterType::Color))
        return false;
    Cell* cell = boosterCell;
    // Nothing on the board moves while the picture grows: no touch and no
    // other booster until the strike has gone off.
    busyTime = std::max(
        busyTime, kAimGrowSeconds + kAimSettleSeconds + kAimWaitSeconds + kAfterStrikeSeconds);
    engine::Sprite* aim = engine::Sprite::createWithSpriteFrameName(kAimPictures[type]);
    aim->setPosition(cell->x, cell->y);
    aim->setVisible(false);
    flyLayer->addChild(aim);
    const float s = pieceScale;
    aim->runAction(engine::Sequence::create({
        engine::Show::create(),
        engine::ScaleTo::create(kAimGrowSeconds, kAimGrowScale * s),
        engine::ScaleTo::create(kAimSettleSeconds, kAimSettleScale * s),
        engine::DelayTime::create(kAimWaitSeconds),
        engine::CallFunc::create([this, aim, cell, type] {
            aim->removeFromParent();
            // Whatever piece stands there now takes the strike.
            if (CandySprite* target = cell->candy) {
                if (type == static_cast<int>(BoosterType::Line))
                    target->explodeByBoosterHV();
                else if (type == static_cast<int>(BoosterType::Bomb))
                    target->explodeByBoosterBomb();
                else
                    target->explodeByBoosterRubic();
            }
            boosterCell = nullptr;
        }),
        engine::DelayTime::create(kAfterStrikeSeconds),
        engine::CallFunc::create(asAMove),
    }));
    return true;
}

void Board::consumeSelectedBooster() {
    if (boosterBar) boosterBar->consumeSelected();
}
