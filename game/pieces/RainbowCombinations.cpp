// The rainbow combinations: with a line, bomb or fly piece every piece of one
// colour becomes such a piece and fires in turn; two rainbows strike the
// whole board.
#include "game/pieces/Combinations.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/level/Math.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/RainbowStrike.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRainbowComboScore = 300;
constexpr int kDoubleRainbowScore = 400;
constexpr float kRainbowComboBusyTime = 2.2f;
// The queued pieces fire from 2.0 s on, a tenth of a second apart by their
// place in the entry list.
constexpr float kFiringDelay = 2.0f;
constexpr float kFiringStep = 0.1f;
constexpr float kEffectSeconds = 1.5f;
constexpr float kBurstSeconds = 1.0f;
constexpr float kMarkedBurstScale = 0.5f;  // of the unscaled size
constexpr int kColourCount = 6;

// Two rainbows: the board is struck this long after the swap.
constexpr float kWholeBoardDelay = 1.7f;
constexpr int kDoubleBurstEffect = 26;       // "effect/efx_die_rubic_rubic_explosing.csb"
constexpr int kDoubleBackgroundEffect = 27;  // "effect/efx_die_rubic_rubic_background.csb"
constexpr float kDoubleBurstSeconds = 1.5f;
constexpr float kDoubleBackgroundSeconds = 3.0f;
constexpr float kDoubleBackgroundScale = 1.5f;

bool isFiringSpecial(int id) {
    return inRange(id, 11, 26) || isBombId(id) || isFlyId(id) || isRainbowId(id);
}

bool unshielded(const CandySprite& piece) {
    const Cell* cell = piece.cell;
    return cell && cell->oilLayers == 0 && cell->lockLayers == 0 && piece.coverCount == 0;
}

// The special piece of `kind`'s family in colour `colour`.
CandyAndTargetID convertedId(CandyAndTargetID kind, int colour) {
    if (kind == BombRed) return static_cast<CandyAndTargetID>(BombRed - 1 + colour);
    if (kind == FlyRed) return static_cast<CandyAndTargetID>(FlyRed - 1 + colour);
    const int base = Math::random(2) == 0 ? HLineRed : VLineRed;
    return static_cast<CandyAndTargetID>(base - 1 + colour);
}

int chooseColour(const Board& board, const CandySprite& a, const CandySprite* x, bool rainbowIsA) {
    if (!rainbowIsA) return rainbow_strike::colourOf(a.type);
    if (x && rainbow_strike::colourOf(x->type) != 0) return rainbow_strike::colourOf(x->type);
    return board.level ? board.level->generateNewColor() : 1 + Math::random(kColourCount);
}

// The show of the strike over the entries: a ray between every two of them,
// the gathering glow on the first and a mark on each other one.
void announce(Board& board, const List<CandySprite*>& entries, bool burstOnMarks) {
    SoundManager::playEffectSound(rainbow_strike::kToolSameSound);
    std::vector<engine::Vec2> at;
    for (const CandySprite* entry : entries) at.push_back(line_strikes::boardPosition(*entry));
    std::vector<std::pair<engine::Vec2, engine::Vec2>> rays;
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = i + 1; j < at.size(); ++j) rays.emplace_back(at[i], at[j]);
    rainbow_strike::showRays(board, rays, kEffectSeconds);
    if (at.empty()) return;
    SpawnManager* spawner = SpawnManager::getInstance();
    const float unscaled = board.pieceScale > 0 ? 1 / board.pieceScale : 1;
    Board* b = &board;
    auto burst = [b, unscaled](engine::Vec2 where, float share) -> std::function<void()> {
        return [b, where, unscaled, share] {
            b->showEffect(SpawnManager::getInstance()->spawnEffect(rainbow_strike::kBurstEffect),
                          where, kBurstSeconds, share * unscaled, true);
        };
    };
    board.showEffect(spawner->spawnEffect(rainbow_strike::kGatherEffect), at[0], kEffectSeconds,
                     unscaled, true, burst(at[0], 1.0f));
    for (size_t i = 1; i < at.size(); ++i)
        board.showEffect(spawner->spawnEffect(rainbow_strike::kMarkedPieceEffect), at[i],
                         kEffectSeconds, unscaled, true,
                         burstOnMarks ? burst(at[i], kMarkedBurstScale) : nullptr);
}

}  // namespace

namespace combinations {

void rainbowWith(CandySprite& a, CandySprite* b, bool rainbowIsA, CandyAndTargetID kind,
                 ExplosionReason reason) {
    if (!canCombine(a)) return;
    Board& board = *a.board;
    board.addScore(kRainbowComboScore);
    CandySprite* rainbow = rainbowIsA ? &a : b;
    CandySprite* other = rainbowIsA ? b : &a;
    if (rainbow && !rainbow->cell) rainbow = nullptr;
    if (other && !other->cell) other = nullptr;
    const int colour = chooseColour(board, a, other, rainbowIsA);

    // The members are entries of their own: a partner of the colour is not
    // taken a second time as a target.
    List<CandySprite*> entries;
    if (rainbow) entries.add(rainbow);
    if (other) entries.add(other);
    const Cell* cellA = a.cell;
    const Cell* cellB = b ? b->cell.get() : nullptr;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
            Cell* cell = line_strikes::sweepableCell(board, r, c);
            CandySprite* piece = cell ? cell->candy.get() : nullptr;
            if (!piece || cell == cellA || cell == cellB) continue;
            if (piece->state != CandySprite::Idle && piece->state != CandySprite::Shaking) continue;
            if (rainbow_strike::colourOf(piece->type) == colour) entries.add(piece);
        }
    if (rainbow) rainbow->state = CandySprite::Exploding;
    announce(board, entries, kind != FlyRed);

    // Every entry after the rainbow is queued; struck alone, the special
    // piece is queued too, so the piece the booster hit goes off with the rest.
    for (int i = rainbow ? 1 : 0; i < entries.count(); ++i) {
        CandySprite* entry = entries[i];
        Cell* home = entry->cell;
        if (!home) continue;
        if (isPlainId(entry->type) && unshielded(*entry))
            entry->convert(convertedId(kind, colorOf(entry->type)));
        CandySprite* now = home->candy;
        if (!now) continue;
        auto* list = new CandyList();
        list->add(now);
        list->reason = reason;
        list->delay = kFiringDelay;
        if (unshielded(*now) && isFiringSpecial(now->type))
            list->delay += kFiringStep * static_cast<float>(i);
        board.pendingLists.add(list);
        now->shakeCandies(Rainbow, home->row, home->col);
    }
    leave(rainbow);
    board.busyTime = std::max(board.busyTime, kRainbowComboBusyTime);
}

void rainbowAndRainbow(CandySprite& a, CandySprite* b) {
    if (!canCombine(a)) return;
    Board& board = *a.board;
    board.addScore(kDoubleRainbowScore);
    if (b && !b->cell) b = nullptr;
    SpawnManager* spawner = SpawnManager::getInstance();
    for (CandySprite* member : {&a, b})
        if (member)
            board.showEffect(spawner->spawnEffect(kDoubleBurstEffect),
                             line_strikes::boardPosition(*member), kDoubleBurstSeconds, 1.0f,
                             false);
    board.showEffect(spawner->spawnEffect(kDoubleBackgroundEffect), line_strikes::boardPosition(a),
                     kDoubleBackgroundSeconds, kDoubleBackgroundScale, false);

    bool cloth = false;
    for (int r = 0; r < board.rows && !cloth; ++r)
        for (int c = 0; c < board.cols && !cloth; ++c) {
            const Cell* cell = line_strikes::sweepableCell(board, r, c);
            cloth = cell && cell->hasFootCloth;
        }

    a.state = CandySprite::Exploding;
    if (b) b->state = CandySprite::Exploding;
    Board* owner = &board;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
            Cell* cell = line_strikes::sweepableCell(board, r, c);
            if (!cell) continue;
            CandySprite* piece = cell->candy;
            if (!piece) {
                strikeCell(cell, false);
                continue;
            }
            if (piece == &a || piece == b || piece->reserved || !piece->isExplodableBySpecialItem())
                continue;
            piece->runAction(engine::Sequence::create({
                engine::DelayTime::create(kWholeBoardDelay),
                engine::CallFunc::create([owner, piece, cloth] {
                    // A piece already going off (a bomb between its blasts, a
                    // piece swept meanwhile) refuses this hit as any other.
                    if (piece->state == CandySprite::Exploding) return;
                    piece->state = CandySprite::Idle;
                    owner->explodeCandy(piece, BySpecial, cloth);
                }),
            }));
        }
    leave(&a);
    leave(b);
    board.busyTime = std::max(board.busyTime, kRainbowComboBusyTime);
}

}  // namespace combinations
