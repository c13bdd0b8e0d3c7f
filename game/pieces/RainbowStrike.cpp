// The rainbow strike any piece can take (the colour booster), and the rays,
// glows and marks the rainbow's strikes share.
#include "game/pieces/RainbowStrike.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawCopy.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/EffectNode.h"
#include "game/level/Math.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float kRayLength = 256;  // the ray layout's own length, along x
constexpr float kBurstSeconds = 1.0f;
constexpr float kStrikeBusyTime = 1.5f;

}  // namespace

namespace rainbow_strike {

int colourOf(int id) {
    const bool coloured = inRange(id, 1, 36) || inRange(id, 41, 46) || inRange(id, 51, 56) ||
                          inRange(id, 61, 66) || inRange(id, 201, 206);
    return coloured ? colorOf(id) : 0;
}

namespace {

// The ray layout lies along x: turned a quarter more than the direction from
// +y, stretched to the distance, it spans the two points from their midpoint.
void placeRay(engine::Node& ray, engine::Vec2 a, engine::Vec2 b) {
    ray.setAnchorPoint({0.5f, 0.5f});
    ray.setRotation(Math::getRotation(a, b) + 90);
    ray.setScale((b - a).length() / kRayLength, 1.0f);
}

}  // namespace

void showRay(Board& board, engine::Vec2 a, engine::Vec2 b, float seconds) {
    EffectNode* ray = SpawnManager::getInstance()->spawnEffect(kRayEffect);
    if (!ray) return;
    placeRay(*ray, a, b);
    board.showRainBow(ray, (a + b) * 0.5f, seconds, 1.0f, true);
}

void showRays(Board& board, const std::vector<std::pair<engine::Vec2, engine::Vec2>>& rays,
              float seconds) {
    if (rays.empty()) return;
    EffectNode* first = SpawnManager::getInstance()->spawnEffect(kRayEffect);
    if (!first) return;
    placeRay(*first, rays[0].first, rays[0].second);
    // Fast-forward shows no effect: the first goes back to its pool at once.
    if (rays.size() == 1 || engine::Director::getInstance().isFastForward()) {
        board.showRainBow(first, (rays[0].first + rays[0].second) * 0.5f, seconds, 1.0f, true);
        return;
    }
    // The rays all start now and last as long: every one would show the
    // first one's frame. The copies go when it goes, in the same frame.
    auto copies = std::make_shared<std::vector<engine::RefPtr<engine::DrawCopy>>>();
    for (size_t i = 1; i < rays.size(); ++i) {
        engine::DrawCopy* copy = engine::DrawCopy::create(first);
        copy->setContentSize(first->getContentSize());
        placeRay(*copy, rays[i].first, rays[i].second);
        copy->setPosition((rays[i].first + rays[i].second) * 0.5f);
        copies->push_back(copy);
    }
    board.showRainBow(first, (rays[0].first + rays[0].second) * 0.5f, seconds, 1.0f, true,
                      [copies] {
                          for (const auto& copy : *copies) copy->removeFromParent();
                      });
    // Not shown (a board without its layers): neither are the copies.
    engine::Node* layer = first->getParent();
    if (!layer) return;
    for (const auto& copy : *copies) layer->addChild(copy.get());
}

void showRays(Board& board, const List<CandySprite*>& pieces) {
    std::vector<std::pair<engine::Vec2, engine::Vec2>> rays;
    for (int i = 0; i + 1 < pieces.count(); ++i)
        rays.emplace_back(line_strikes::boardPosition(*pieces[i]),
                          line_strikes::boardPosition(*pieces[i + 1]));
    showRays(board, rays, kStrikeDelay);
}

void showGather(Board& board, engine::Vec2 at, float scale) {
    SpawnManager* spawner = SpawnManager::getInstance();
    Board* b = &board;
    board.showEffect(spawner->spawnEffect(kGatherEffect), at, kStrikeDelay, scale, true, [b, at] {
        b->showEffect(SpawnManager::getInstance()->spawnEffect(kBurstEffect), at, kBurstSeconds,
                      1.0f, true);
    });
}

void showMarked(Board& board, engine::Vec2 at, float scale) {
    board.showEffect(SpawnManager::getInstance()->spawnEffect(kMarkedPieceEffect), at, kStrikeDelay,
                     scale, true);
}

bool anyOnCloth(const List<CandySprite*>& pieces) {
    for (const CandySprite* piece : pieces)
        if (piece->cell && piece->cell->hasFootCloth) return true;
    return false;
}

void announce(Board& board, const List<CandySprite*>& pieces) {
    if (pieces.count() == 0) return;
    SoundManager::playEffectSound(kToolSameSound);
    showRays(board, pieces);
    const float unscaled = board.pieceScale > 0 ? 1 / board.pieceScale : 1;
    showGather(board, line_strikes::boardPosition(*pieces[0]), unscaled);
    for (int i = 1; i < pieces.count(); ++i)
        showMarked(board, line_strikes::boardPosition(*pieces[i]), unscaled);
}

}  // namespace rainbow_strike

// Every piece of this piece's colour goes off 1.5 s from now, this one too.
void CandySprite::explodeByBoosterRubic() {
    if (!board) return;
    Board& b = *board;
    const int colour = rainbow_strike::colourOf(type);
    List<CandySprite*> struck;
    struck.add(this);
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c) {
            Cell* target = line_strikes::sweepableCell(b, r, c);
            CandySprite* piece = target ? target->candy.get() : nullptr;
            if (!piece || (piece->state != Idle && piece->state != Shaking)) continue;
            if (rainbow_strike::colourOf(piece->type) == colour) struck.add(piece);
        }
    const bool cloth = rainbow_strike::anyOnCloth(struck);
    rainbow_strike::announce(b, struck);

    for (CandySprite* piece : struck) {
        if (!piece->cell) continue;
        const int row = piece->cell->row, col = piece->cell->col;
        Board* owner = &b;
        // Whatever stands in the cell then is struck; a piece gone meanwhile
        // takes its delay with it.
        piece->runAction(engine::Sequence::create({
            engine::DelayTime::create(rainbow_strike::kStrikeDelay),
            engine::CallFunc::create([owner, row, col, cloth] {
                if (CandySprite* now = owner->pieceAt(row, col))
                    owner->explodeCandy(now, ByRainbow, cloth);
            }),
        }));
        shakeCandies(Rainbow, row, col);
    }
    b.busyTime = std::max(b.busyTime, kStrikeBusyTime);
}
