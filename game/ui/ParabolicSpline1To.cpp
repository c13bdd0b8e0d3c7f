/*
 * Turns a start, an end and a top height into a closed-form flight path. The constructor reduces
 * them either to a parabola's vertex and curvature or, when both ends share their x, to an
 * up-and-down length. positionAt() evaluates those values without changing them, and update() puts
 * the target there.
 */
#include "game/ui/ParabolicSpline1To.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

ParabolicSpline1To* ParabolicSpline1To::create(float duration, engine::Vec2 start, engine::Vec2 end,
                                               float topY) {
    auto* action = new ParabolicSpline1To(duration, start, end, topY);
    action->autorelease();
    return action;
}

ParabolicSpline1To::ParabolicSpline1To(float duration, engine::Vec2 start, engine::Vec2 end,
                                       float topY)
    : ActionInterval(duration),
      start_(start),
      end_(end),
      top_(std::max({topY, start.y, end.y})),
      vertical_(start.x == end.x) {
    if (vertical_) {
        // Total distance up and down, with apexT_ the share spent rising: start y 0, end y 100 and
        // top 300 give 500 and 0.6.
        length_ = 2 * top_ - start_.y - end_.y;
        apexT_ = length_ > 0 ? (top_ - start_.y) / length_ : 0;
        return;
    }
    const float rise0 = start_.y - top_;  // both ≤ 0: the ends lie at or below the top
    const float rise1 = end_.y - top_;
    if (rise0 == 0 && rise1 == 0) {
        vertexX_ = start_.x;  // a flat line at the top
        a_ = 0;
    } else if (rise0 == 0) {
        vertexX_ = start_.x;  // the start is the apex
        a_ = rise1 / ((end_.x - vertexX_) * (end_.x - vertexX_));
    } else {
        // Horizontal distance from the vertex grows with the square root of the drop: (0, 0) to
        // (300, 300) with top 400 gives r 0.5, vertex x 200 and a_ -0.01.
        const float r = std::sqrt(rise1 / rise0);
        vertexX_ = (r * start_.x + end_.x) / (r + 1);
        a_ = rise0 / ((start_.x - vertexX_) * (start_.x - vertexX_));
    }
}

ParabolicSpline1To* ParabolicSpline1To::clone() const {
    return create(getDuration(), start_, end_, top_);
}

ParabolicSpline1To* ParabolicSpline1To::reverse() const {
    return create(getDuration(), end_, start_, top_);
}

engine::Vec2 ParabolicSpline1To::positionAt(float t) const {
    // Returns the exact end point, so rounding in the formulas below cannot leave the target
    // slightly off.
    if (t >= 1) return end_;
    if (vertical_) {
        if (t < apexT_) return {start_.x, start_.y + t * length_};
        return {start_.x, top_ - length_ * (t - apexT_)};
    }
    const float x = start_.x + t * (end_.x - start_.x);
    return {x, top_ + a_ * (x - vertexX_) * (x - vertexX_)};
}

void ParabolicSpline1To::update(float t) {
    if (target_) target_->setPosition(positionAt(t));
}
