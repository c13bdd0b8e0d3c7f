#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"

#include <vector>

namespace engine {

enum class ProgressType { Radial, Bar };

// Shows a part of a sprite that follows a percentage (0–100): a pie swept
// clockwise from 12 o'clock (radial), or a bar growing from its midpoint
// (bar). The sprite is retained and drawn only through this node, which takes
// its content size; its colour multiplies this node's displayed colour.
class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(ProgressType type) { type_ = type; }
    ProgressType getType() const { return type_; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Radial only: counter-clockwise instead.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // In fractions of the content size. Radial: the centre of the sweep.
    // Bar: the point the bar grows from, e.g. (0, 0.5) grows rightwards.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    // Bar only, per axis: 1 lets the bar grow along that axis, 0 keeps it full.
    // (1, 0) is a horizontal bar.
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return barChangeRate_; }

    // The shown part as a list of triangles (three vertices each), mapped by
    // `nodeToWorld`, with texture coordinates for a texture of
    // `texturePixels`. Empty at 0 % or without a sprite frame.
    void buildTriangles(const AffineTransform& nodeToWorld, Size texturePixels,
                        std::vector<Vertex2D>& out) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;

private:
    // The shown part in content fractions, as a fan of triangles.
    void shownTriangles(std::vector<Vec2>& out) const;

    RefPtr<Sprite> sprite_;
    ProgressType type_ = ProgressType::Radial;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

// Moves a progress timer's percentage from its value at the start to `to`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    ProgressTo(float duration, float to) : ActionInterval(duration), to_(to) {}

protected:
    float from_ = 0, to_;
};

// Moves a progress timer's percentage from `from` to `to`.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    // Prefer create(), which hands the action to the pool.
    ProgressFromTo(float duration, float from, float to) : ProgressTo(duration, to), start_(from) {}

private:
    float start_;
};

}  // namespace engine
