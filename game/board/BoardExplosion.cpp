// Explosion resolution: the queue of groups, one group's merge decision and
// score, the router that sends each hit to a cell's overlay, a riding cover
// or the piece, and the merge of a group into a new special piece.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "game/app/SoundManager.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/level/Math.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/FiveCandySprite.h"
#include "game/pieces/FlyCandySprite.h"
#include "game/pieces/HVCandySprite.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// After each resolved group the refill waits at least this long, so a cascade
// reads as separate beats.
constexpr float kAfterGroupBusyTime = 0.1f;
constexpr int kGroupScorePerPiece = 10;
constexpr float kMergeSlideTime = 0.2f;

// The board jumps in place when a line and a bomb are swapped together.
constexpr float kShakeTime = 0.15f;
constexpr float kShakeHeight = 20;
constexpr int kShakeJumps = 4;

// Charge for the booster gauge by the kind of piece made.
constexpr int kLineCharge = 15;
constexpr int kBombCharge = 18;
constexpr int kRainbowCharge = 25;

constexpr float kConversionFlashSeconds = 0.2f;
constexpr float kConversionFlashScale = 3.0f;
constexpr float kConversionGrow = 1.1f;

enum class PairClass { Plain, Line, Bomb, Rainbow, Fly };

// Ids that none of the four tests accept fall to Plain, so this class is a catch-all and not a
// check that the piece is an ordinary one.
PairClass pairClassOf(int id) {
    if (isLineId(id)) return PairClass::Line;
    if (isBombId(id)) return PairClass::Bomb;
    if (isRainbowId(id)) return PairClass::Rainbow;
    if (isFlyId(id)) return PairClass::Fly;
    return PairClass::Plain;
}

bool isColourPiece(int id) {
    return inRange(id, 1, 36) || inRange(id, 201, 206);
}

bool isSpecialPiece(int id) {
    return isLineId(id) || isBombId(id) || isFlyId(id) || isRainbowId(id);
}

// The identifier a group member of colour c becomes; 0 for no merge.
int mergedId(ConvertTo kind, int c) {
    // For colour 3 the results are 13 for a horizontal line, 23 for a vertical one, 33 for a bomb
    // and 53 for a fly piece; a rainbow drops the colour.
    switch (kind) {
        case ToHorizontalLine:
            return c + 10;
        case ToVerticalLine:
            return c + 20;
        case ToBomb:
            return c + 30;
        case ToRainbow:
            return Rainbow;
        case ToFly:
            return c + 50;
        default:
            return 0;
    }
}

// Probes mergedId with colour 1 to see whether the kind is known. An unknown kind becomes
// NoConversion, so explodeCandy explodes the members; passed on as it was, convertCandy would get
// id 0 and return with the pieces untouched.
ConvertTo validMergeKind(ConvertTo kind) {
    return mergedId(kind, 1) != 0 ? kind : NoConversion;
}

// A fly piece earns 0, and convertCandy sends no orb for a charge of 0.
int chargeFor(int id) {
    if (isLineId(id)) return kLineCharge;
    if (isBombId(id)) return kBombCharge;
    if (isRainbowId(id)) return kRainbowCharge;
    return 0;
}

}  // namespace

// Returns true when at least one list was resolved. A list that is not ready is stepped over and
// stays queued for a later call.
bool Board::explodeCandies() {
    bool resolved = false;
    // Lists queued while one is resolved are appended and visited in this pass.
    for (int i = 0; i < pendingLists.count();) {
        CandyList* list = pendingLists[i];
        if (!list->isReady()) {
            ++i;
            continue;
        }
        explodeCandyList(*list);
        busyTime = std::max(busyTime, kAfterGroupBusyTime);
        // The list is looked up again by pointer, since resolving it may have changed the queue.
        // Removing it moves the next list into index i, which is why i is not advanced. It leaves
        // the queue before it is deleted because isQueued reads the pieces of every queued list.
        for (int k = i; k < pendingLists.count(); ++k)
            if (pendingLists[k] == list) {
                pendingLists.removeAt(k);
                break;
            }
        delete list;
        resolved = true;
    }
    return resolved;
}

// Resolves one group: drops empty entries, settles cloth and merge for the whole group, then sends
// each member through explodeCandy. The merge has to be chosen before the first member explodes,
// since all members are given the same kind and target cell.
void Board::explodeCandyList(CandyList& list) {
    List<CandySprite*>& members = list.pieces;
    int kept = 0;
    // Closes the gaps in place and keeps the order: piece, null, piece becomes two pieces and n is
    // 2. The code below reads the members without null checks, and n also decides between pair and
    // merge handling.
    for (int i = 0; i < members.count(); ++i)
        if (members[i]) members[kept++] = members[i];
    while (members.count() > kept) members.removeLast();
    const int n = members.count();
    if (n == 0) return;

    // One member standing on cloth is enough to spread it under the whole group. This is settled
    // before any member explodes, so the order of the members does not matter.
    bool cloth = list.spreadCloth;
    for (CandySprite* member : members)
        if (member->cell && member->cell->hasFootCloth) cloth = true;

    // The combo sound needs an earlier group to have set lastGroupSize; while it is still zero the
    // group passes without this sound.
    if (lastGroupSize > 0) SoundManager::playEffectSound(SoundManager::kComboSound);
    lastGroupSize = n;

    ConvertTo kind = NoConversion;
    IntVec2 at{-1, -1};
    if (list.reason == ByMatch) {
        // When the pair is handled, the return skips both the ordinary explosions and the score
        // per piece below. Two members that are not a swapped pair carry on and explode like any
        // other group.
        if (n == 2) {
            if (explodeSpecialCandies(list, 0)) return;
        } else if (n >= 3) {
            // The new special piece may form only on a plain piece with no cover, in a cell
            // without lock or oil. On any other member explodeCandy would spend the hit on the
            // obstacle and nothing would be converted there.
            auto qualifies = [](const CandySprite* m) {
                const Cell* cell = m->cell;
                return isPlainId(m->type) && m->coverCount == 0 && cell &&
                       cell->lockLayers + cell->oilLayers == 0;
            };
            // This test comes first because the loop below draws at random until a member
            // qualifies and would not end if none did. The first member is preferred when it
            // qualifies. With no candidate, kind stays NoConversion and the group just explodes.
            if (std::any_of(members.begin(), members.end(), qualifies)) {
                CandySprite* point = members[0];
                while (!qualifies(point)) point = members[Math::random(n)];
                at = {point->cell->row, point->cell->col};
                kind = validMergeKind(list.convertTo);
            }
        }
    }

    for (int i = 0; i < n; ++i) explodeCandy(members[i], list.reason, kind, at, cloth);
    // Counts every member left after the gaps were closed, even one whose hit went to a lock or
    // cover: five members give 50.
    addScore(kGroupScorePerPiece * n);
}

// False means the list is not a complete swapped pair and the caller must resolve it as an
// ordinary group. True means the pair is finished, whatever its combination did.
bool Board::explodeSpecialCandies(CandyList& list, int) {
    if (!list.isPair || list.pieces.count() != 2) return false;
    CandySprite* a = list.pieces[0];
    CandySprite* b = list.pieces[1];
    if (!a || !b) return false;
    // The combination methods work on a copy that is freed when this function returns, so none of
    // them may keep a pointer to it.
    const std::unique_ptr<CandyList> pair(list.clone());
    auto shake = [this] {
        // A jump with no displacement, so the board ends where it started.
        runAction(engine::JumpBy::create(kShakeTime, {0, 0}, kShakeHeight, kShakeJumps));
    };
    auto* hvA = dynamic_cast<HVCandySprite*>(a);
    auto* bombA = dynamic_cast<BombCandySprite*>(a);
    auto* fiveA = dynamic_cast<FiveCandySprite*>(a);
    auto* flyA = dynamic_cast<FlyCandySprite*>(a);
    const PairClass ka = pairClassOf(a->type), kb = pairClassOf(b->type);

    // The first piece's class picks whose method runs: line with bomb calls the line piece, bomb
    // with line calls the bomb. The class comes from the id, while the call needs the matching
    // sprite type, hence the cast check in each case.
    switch (ka) {
        case PairClass::Plain:
            // The one case where the second piece acts: the rainbow in b is given the plain piece
            // and its type, mirroring the rainbow-first case below.
            if (kb == PairClass::Rainbow)
                if (auto* five = dynamic_cast<FiveCandySprite*>(b))
                    five->specialExplode(ByMatch, a, a->type);
            break;
        case PairClass::Line:
            if (!hvA) break;
            if (kb == PairClass::Line) hvA->specialExplodeWithHVCandy(*pair);
            if (kb == PairClass::Bomb) {
                shake();
                hvA->specialExplodeWithBombCandy(*pair);
            }
            if (kb == PairClass::Rainbow) hvA->specialExplodeWithRubicCandy(*pair);
            if (kb == PairClass::Fly) hvA->specialExplodeWithFlyCandy(*pair);
            break;
        case PairClass::Bomb:
            if (!bombA) break;
            if (kb == PairClass::Line) {
                shake();
                bombA->specialExplodeWithHVCandy(*pair);
            }
            if (kb == PairClass::Bomb) bombA->specialExplodeWithBombCandy(*pair);
            if (kb == PairClass::Rainbow) bombA->specialExplodeWithRubicCandy(*pair);
            if (kb == PairClass::Fly) bombA->specialExplodeWithFlyCandy(*pair);
            break;
        case PairClass::Rainbow:
            if (!fiveA) break;
            if (kb == PairClass::Plain) fiveA->specialExplode(ByMatch, b, b->type);
            if (kb == PairClass::Line) fiveA->specialExplodeWithHVCandy(*pair);
            if (kb == PairClass::Bomb) fiveA->specialExplodeWithBombCandy(*pair);
            if (kb == PairClass::Rainbow) fiveA->specialExplodeWithRubicCandy(*pair);
            if (kb == PairClass::Fly) fiveA->specialExplodeWithFlyCandy(*pair);
            break;
        case PairClass::Fly:
            if (!flyA) break;
            if (kb == PairClass::Line) flyA->specialExplodeWithHVCandy(*pair);
            if (kb == PairClass::Bomb) flyA->specialExplodeWithBombCandy(*pair);
            if (kb == PairClass::Rainbow) flyA->specialExplodeWithRubicCandy(*pair);
            if (kb == PairClass::Fly) {
                // Set before the explosions so that the first piece already carries the count when
                // it goes off.
                flyA->flyCount = 2;
                explodeCandy(a, BySpecial, false);
                explodeCandy(b, BySpecial, false);
            }
            break;
    }
    // Every pair is used up here, also the ones without a combination.
    return true;
}

// A hit is spent on the first obstacle it meets: the cell's lock or oil, then the piece's cover,
// then the piece. A covered piece in a locked cell therefore keeps its cover on this hit. Where an
// obstacle takes the hit, the piece is not exploded and its reserved flag is cleared.
void Board::explodeCandy(CandySprite* piece, ExplosionReason reason, ConvertTo kind, IntVec2 at,
                         bool cloth) {
    if (!piece || !piece->cell) return;
    Cell* cell = piece->cell;
    if (cell->lockLayers + cell->oilLayers > 0) {
        cell->onCandyExplosion(reason);
        piece->reserved = false;
        return;
    }
    if (piece->coverCount > 0) {
        piece->explodeFixtureCandy();
        piece->reserved = false;
        return;
    }
    switch (reason) {
        case ByMatch:
            if (piece->isEffectiveToNeighbors()) cell->propagateToNeighbors();
            // Drop pieces do not pass a match on to their own cell, although the neighbours may
            // still have been told just above.
            if (!isDropId(piece->type)) cell->onCandyExplosion(ByMatch);
            break;
        case BySpecial:
        case ByRainbow:
            // Only ids 1 to 36 and 201 to 206 pass such a hit to the cell; a fly piece with id 53
            // does not.
            if (isColourPiece(piece->type)) cell->onCandyExplosion(reason);
            break;
        default:
            break;
    }
    // Reached only when neither lock, oil nor cover stopped the hit, so a blocked member gets no
    // cloth under it.
    if (cloth && !cell->hasFootCloth) addFootCloth(cell);
    if (kind != NoConversion)
        convertCandy(piece, kind, at);
    else
        piece->explode(reason, Empty);
}

void Board::explodeCandy(CandySprite* piece, ExplosionReason reason, bool cloth) {
    explodeCandy(piece, reason, NoConversion, {-1, -1}, cloth);
}

// True says that there was a piece to hit, not that it was destroyed: a lock or cover may have
// taken the hit.
bool Board::explodeCandyByFunction(CandySprite* piece, ExplosionReason reason, ConvertTo kind,
                                   IntVec2 at, int, bool cloth) {
    if (!piece) return false;
    explodeCandy(piece, reason, kind, at, cloth);
    return true;
}

// Called for each member of a merging group. The one standing on the target cell turns into the
// new piece in its own colour, special pieces explode, and the rest slide to the target and vanish
// there.
void Board::convertCandy(CandySprite* member, ConvertTo kind, IntVec2 at) {
    const int newId = mergedId(kind, colorOf(member->type));
    if (newId == 0) return;
    SoundManager::playEffectSound(SoundManager::kCreateSound);
    const Cell* cell = member->cell;
    if (cell && cell->row == at.row && cell->col == at.col) {
        const engine::Vec2 from = member->getPosition();
        member->convert(static_cast<CandyAndTargetID>(newId));
        if (isChargeNodeVisible() && chargeFor(newId) > 0) sendChargeOrb(from, chargeFor(newId));
        return;
    }
    // This overload passes NoConversion, so the piece explodes and does not come back into
    // convertCandy. Cloth is false because explodeCandy has already laid it.
    if (isSpecialPiece(member->type)) {
        // A special piece in the group goes off where it stands.
        explodeCandy(member, ByMatch, false);
        return;
    }
    // The callback at the end of the slide relies on this state to tell whether the member is
    // still merging.
    member->state = CandySprite::Merging;
    member->stopLanding();
    member->runAction(engine::Sequence::create({
        engine::MoveTo::create(kMergeSlideTime, cellCenter(at.row, at.col)),
        // A member struck on the way has already died.
        engine::CallFunc::create([member] {
            if (member->state == CandySprite::Merging) member->explodeSelf(false, true);
        }),
    }));
}

// Swaps old for fresh after delay seconds, then swells fresh to 1.1 times its board scale and
// back, each taking half of duration. Without fresh nothing is scheduled and old stays.
void Board::showConvertAction(CandySprite* old, CandySprite* fresh, float delay, float duration) {
    if (!fresh) return;
    fresh->setVisible(false);
    fresh->state = CandySprite::Merging;
    if (old)
        old->runAction(engine::Sequence::create({
            // The same delay opens both sequences, so the old piece goes as the new one appears.
            engine::DelayTime::create(delay),
            engine::CallFunc::create([this, old] { retirePiece(old); }),
        }));
    const float s = pieceScale;
    fresh->runAction(engine::Sequence::create({
        engine::DelayTime::create(delay),
        engine::Show::create(),
        engine::CallFunc::create([this, fresh] {
            showEffect(
                spawnManager ? spawnManager->spawnCandyConversionEffect(NoConversion, 0) : nullptr,
                fresh->getPosition(), kConversionFlashSeconds, kConversionFlashScale, true);
        }),
        engine::ScaleTo::create(duration / 2, kConversionGrow * s),
        engine::ScaleTo::create(duration / 2, s),
        engine::CallFunc::create([fresh] {
            // If something else changed the state during the animation, that state is kept.
            if (fresh->state == CandySprite::Merging) fresh->state = CandySprite::Idle;
        }),
    }));
}

// ---- queries ----

int Board::getAliveCandies(const std::function<bool(int)>& accepts, List<CandySprite*>& out) {
    // Matches are appended in row order without clearing out, and the result counts just those
    // added by this call. Pieces already leaving are skipped.
    int added = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieceGrid[gridIndex(r, c)];
            if (!piece || piece->leaving || !accepts(piece->type)) continue;
            out.add(piece);
            ++added;
        }
    return added;
}

// Here accepts sees the piece itself and leaving pieces are not filtered out, so a caller that
// minds them must test for that.
int Board::getAliveCandies2(const std::function<bool(CandySprite*)>& accepts,
                            List<CandySprite*>& out) {
    int added = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieceGrid[gridIndex(r, c)];
            if (!piece || !accepts(piece)) continue;
            out.add(piece);
            ++added;
        }
    return added;
}

int Board::getAliveCandies(CandyAndTargetID id, List<CandySprite*>& out) {
    return getAliveCandies([id](int type) { return type == id; }, out);
}

// ---- score and piece lifetime ----

void Board::addScore(int points) {
    turnScore += points;
    if (TargetBar* bar = TargetBar::getInstance()) {
        bar->score += points;
        bar->updateScore();
    }
}

// Each link is cut only if it still names this piece. While a belt moves, processWithConveyor has
// already given cell->candy to the following rider, and clearing it blindly would lose that rider.
void Board::leaveCell(CandySprite* piece) {
    Cell* cell = piece ? piece->cell.get() : nullptr;
    if (!cell) return;
    if (cell->candy == piece) {
        cell->candy = nullptr;
        cell->initialId = 0;
    }
    Tracked<CandySprite*>& entry = pieceGrid[gridIndex(cell->row, cell->col)];
    if (entry == piece) entry = nullptr;
    piece->cell = nullptr;
}

// Takes the piece off the board and the screen now but leaves its release to releaseRetiredPieces
// after kRetireDelay. A second call for the same piece adds no entry, so it is not released twice.
void Board::retirePiece(CandySprite* piece) {
    if (!piece) return;
    if (piece->cell && piece->cell->candy == piece) leaveCell(piece);
    piece->removeFromParent();
    for (const Retired& r : retired_)
        if (r.piece == piece) return;
    retired_.push_back({piece, clock_ + kRetireDelay});
    nextRelease_ = std::min(nextRelease_, retired_.back().releaseAt);
}

bool Board::isQueued(const CandySprite* piece) const {
    for (const CandyList* list : pendingLists)
        if (list->pieces.contains(const_cast<CandySprite*>(piece))) return true;
    return false;
}

bool Board::isBearCell(const Cell* cell) const {
    for (const BearCandySprite* bear : bears)
        if (bear && bear->coveredCells.contains(const_cast<Cell*>(cell))) return true;
    return false;
}

void Board::releaseRetiredPieces() {
    // Asked in every frame step; nothing is due in most of them.
    if (nextRelease_ > clock_) return;
    // Rebuilt from the entries that stay; with none left it remains infinite, and later calls
    // return at once until retirePiece lowers it.
    nextRelease_ = std::numeric_limits<double>::infinity();
    size_t kept = 0;
    for (size_t i = 0; i < retired_.size(); ++i) {
        // A copy, because the kept entries are packed towards the front of the same array.
        const Retired r = retired_[i];
        // A list queued with a delay may still name a piece that died in the
        // meantime; it lets go of it only when nothing can reach it any more.
        if (r.releaseAt > clock_ || isQueued(r.piece)) {
            retired_[kept++] = r;
            // A piece that is due but still queued keeps its past time, so the next call checks it
            // again.
            nextRelease_ = std::min(nextRelease_, r.releaseAt);
            continue;
        }
        // Only a piece found in adopted_ is released, and its entry goes with it. The last entry
        // fills the gap, so the order of adopted_ is not kept.
        for (size_t k = adopted_.size(); k-- > 0;)
            if (adopted_[k] == r.piece) {
                adopted_[k] = adopted_.back();
                adopted_.pop_back();
                r.piece->release();
                break;
            }
    }
    retired_.resize(kept);
}
