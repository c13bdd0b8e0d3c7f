#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Geometry.h"

// A move along a parabola from a start point to an end point whose highest
// point lies at height `topY` (the board's piece flights). When start and end
// share their x the path goes straight up to topY and back down to the end.
// A top below one of the ends is raised to it, so the path never leaves the
// two points' span upward of where it was asked to go.
class ParabolicSpline1To : public engine::ActionInterval {
public:
    static ParabolicSpline1To* create(float duration, engine::Vec2 start, engine::Vec2 end,
                                      float topY);
    // The same flight, not started, autoreleased.
    ParabolicSpline1To* clone() const;
    // The flight from the end back to the start.
    ParabolicSpline1To* reverse() const;

    void update(float t) override;
    bool isPure() const override { return true; }
    // Where the flight is at progress t in [0, 1].
    engine::Vec2 positionAt(float t) const;

    // Prefer create(), which hands the action to the pool.
    ParabolicSpline1To(float duration, engine::Vec2 start, engine::Vec2 end, float topY);

private:
    engine::Vec2 start_, end_;
    float top_;
    bool vertical_;
    float a_ = 0, vertexX_ = 0;     // y = top + a (x − vertexX)²
    float length_ = 0, apexT_ = 0;  // vertical path: up then down
};
