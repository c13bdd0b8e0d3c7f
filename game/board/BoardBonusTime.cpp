// The bonus-time finale of a level won with moves left: every special piece
// on the board goes off, then each move left turns a random plain candy into
// a line piece that goes off in turn. Each step uses a move and adds a bonus
// that grows by 10 a step.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Math.h"
#include "game/pieces/CandySprite.h"

#include <algorithm>

namespace {

constexpr int kStartSound = 12;  // "music/sound_combo.mp3"
// The first step comes 1 s after the start, the next every 0.1 s.
constexpr float kFirstStep = 1.0f;
constexpr float kStepGap = 0.1f;
constexpr int kBonusPerStep = 10;
// The line pieces made: 10 + colour horizontal, 20 + colour vertical.
constexpr int kLineKinds = 2;

bool isFinaleSpecial(int id) {
    return isLineId(id) || isBombId(id) || id == Rainbow;
}

}  // namespace

void Board::startBonusTime() {
    SoundManager::playEffectSound(kStartSound);
    SoundManager::pauseBgMusic();

    List<CandySprite*> specials{kGridCells};
    const int k = getAliveCandies(isFinaleSpecial, specials);
    List<CandySprite*> plain{kGridCells};
    int left = getAliveCandies([](int id) { return isPlainId(id); }, plain);
    TargetBar* bar = TargetBar::getInstance();
    const int m = bar ? bar->moves : 0;
    movesAtWin = m;
    const int n = std::min(m, left);

    // A step runs when the piece is still where it was planned; a piece that
    // has gone meanwhile takes its step with it (no move, nothing queued).
    Board* owner = this;
    auto schedule = [owner](CandySprite* piece, float wait, std::function<void()> step) {
        ++owner->bonusStepsLeft;
        engine::RefPtr<CandySprite> held(piece);
        owner->runAction(engine::Sequence::create({
            engine::DelayTime::create(wait),
            engine::CallFunc::create([owner, held, step] {
                --owner->bonusStepsLeft;
                CandySprite* p = held.get();
                if (p->leaving || !p->cell || p->cell->candy != p) return;
                step();
            }),
        }));
    };
    auto useMove = [owner](int i) {
        if (TargetBar* b = TargetBar::getInstance()) b->notifyMovesStateChanged();
        owner->addScore(kBonusPerStep * i);
    };
    auto queueAlone = [owner](CandySprite* piece, float delay) {
        auto* list = new CandyList();
        list->add(piece);
        list->reason = ByMatch;
        list->delay = delay;
        owner->pendingLists.add(list);
    };

    for (int i = 0; i < k; ++i) {
        CandySprite* special = specials[i];
        const float delay = kStepGap * static_cast<float>(k + n);
        schedule(special, kFirstStep + kStepGap * static_cast<float>(i),
                 [useMove, queueAlone, special, i, delay] {
                     useMove(i);
                     queueAlone(special, delay);
                 });
    }
    if (m <= 0 || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        // Each candy is drawn once.
        const int pick = Math::random(left);
        CandySprite* candy = plain[pick];
        plain.removeAt(pick);
        --left;
        candy->state = CandySprite::Merging;
        const int kind = Math::random(kLineKinds);
        const auto id = static_cast<CandyAndTargetID>(10 * (kind + 1) + candy->type % 10);
        const float delay =
            kStepGap * static_cast<float>(n - i) + kStepGap * static_cast<float>(i / 2);
        schedule(candy, kFirstStep + kStepGap * static_cast<float>(k + i),
                 [owner, useMove, queueAlone, candy, id, i, delay] {
                     Cell* cell = candy->cell;
                     candy->convert(id);
                     useMove(i);
                     SoundManager::playEffectSound(SoundManager::kCreateSound);
                     if (cell->candy) queueAlone(cell->candy, delay);
                 });
    }
}
