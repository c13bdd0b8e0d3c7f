// The fly combinations: a line or a bomb with a fly send one flight that lands
// with the line's or the bomb's strike, then three plain flights.
#include "game/pieces/Combinations.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/RefPtr.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kFlyComboScore = 200;
constexpr float kFlyComboBusyTime = 0.2f;
constexpr int kFollowUpFlights = 3;
constexpr float kFlightTime = 1.0f;
constexpr float kFollowUpWait = 0.5f;
constexpr float kFlightScale = 1.2f;  // of the piece scale
// The flying sprite of colour c is animation sprite type 8 + c (9–14).
constexpr AnimationSpriteType kFlightSpriteBase = 8;
constexpr int kLeaveEffect = 44;  // "effect/efx_rubic_explosing.csb"
constexpr float kLeaveSeconds = 1.0f;

using Landing = std::function<void(engine::Vec2 landedAt)>;

// One flight from `from` to where `target` stands now: the target's cell is
// marked so no other flight aims at it, the board is blocked until the last
// flight is down, and `land` runs on arrival, before the flier goes.
void fly(Board& board, int colour, engine::Vec2 from, CandySprite& target, float wait,
         Landing land) {
    engine::Node* sky = board.flyLayer;
    Cell* aim = target.cell;
    if (!sky || !aim) return;
    aim->flyTarget = true;
    board.phase = kPhaseBlocked;
    ++board.fliesInFlight;
    engine::Node* flier =
        SpawnManager::getInstance()->createAnimationSprite(kFlightSpriteBase + colour);
    if (!flier) flier = engine::Node::create();
    flier->setPosition(from);
    flier->setScale(board.pieceScale * kFlightScale);
    sky->addChild(flier);
    Board* owner = &board;
    std::vector<engine::FiniteTimeAction*> steps;
    if (wait > 0) steps.push_back(engine::DelayTime::create(wait));
    steps.push_back(engine::MoveTo::create(kFlightTime, line_strikes::boardPosition(target)));
    steps.push_back(engine::CallFunc::create([owner, aim, flier, land = std::move(land)] {
        // Taking the flier off the layer ends this action and its captures:
        // what the landing needs is copied out first.
        Board* board = owner;
        Landing landing = land;
        aim->flyTarget = false;
        const engine::Vec2 at = flier->getPosition();
        flier->removeFromParent();
        if (--board->fliesInFlight <= 0) {
            board->fliesInFlight = 0;
            board->phase = kPhaseWaiting;
        }
        landing(at);
    }));
    flier->runAction(engine::Sequence::create(steps));
}

void strikeOnLanding(CandySprite& target, combinations::LandingStrike strike) {
    using combinations::LandingStrike;
    switch (strike) {
        case LandingStrike::Row:
            target.explodeByHorizontal();
            break;
        case LandingStrike::Column:
            target.explodeByVertical();
            break;
        case LandingStrike::Cross:
            target.explodeByBoosterHV();
            break;
        case LandingStrike::Bomb:
            target.explodeByBoosterBomb();
            break;
    }
}

// The plain flights sent from where the first one landed; each strikes
// whatever stands in its target's cell when it arrives.
void sendFollowUps(const engine::RefPtr<CandySprite>& chooser, int colour, engine::Vec2 from) {
    Board* board = chooser->board;
    if (!board) return;
    for (int n = 0; n < kFollowUpFlights; ++n) {
        CandySprite* next = chooser->findMaximumDifficultyCandy();
        if (!next || !next->cell) break;  // the next choice finds nothing either
        const int row = next->cell->row, col = next->cell->col;
        fly(*board, colour, from, *next, kFollowUpWait, [board, row, col](engine::Vec2) {
            CandySprite* now = board->pieceAt(row, col);
            if (now && now->isExplodableBySpecialItem()) board->explodeCandy(now, BySpecial, false);
        });
    }
}

}  // namespace

namespace combinations {

void withFly(CandySprite& a, CandySprite* b, LandingStrike strike) {
    if (!canCombine(a)) return;
    Board& board = *a.board;
    board.addScore(kFlyComboScore);
    const int colour = colorOf(a.type);

    // No flight of the combination aims at its own members.
    std::vector<Cell*> marked;
    for (CandySprite* member : {&a, b})
        if (member && member->cell) {
            member->cell->flyTarget = true;
            marked.push_back(member->cell);
        }

    const engine::Vec2 from = line_strikes::boardPosition(a);
    if (CandySprite* first = a.findMaximumDifficultyCandy()) {
        // Both stay alive for the landing: A chooses the next targets there.
        const engine::RefPtr<CandySprite> chooser(&a);
        const engine::RefPtr<CandySprite> target(first);
        fly(board, colour, from, *first, 0, [chooser, target, strike, colour](engine::Vec2 at) {
            strikeOnLanding(*target, strike);
            sendFollowUps(chooser, colour, at);
        });
    }

    SpawnManager* spawner = SpawnManager::getInstance();
    for (CandySprite* member : {&a, b}) {
        if (!member || !member->cell) continue;
        board.showEffect(spawner->spawnEffect(kLeaveEffect), line_strikes::boardPosition(*member),
                         kLeaveSeconds, 1.0f, true);
        leave(member);
    }
    for (Cell* cell : marked) cell->flyTarget = false;
    board.busyTime = std::max(board.busyTime, kFlyComboBusyTime);
}

}  // namespace combinations
