#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace engine {

// Each create() returns an autoreleased action; run it with Node::runAction.
// "To" actions read the start value when they start; "By" actions end on
// start + delta (start × factor for scale).

class MoveTo : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static MoveTo* create(float duration, Vec2 end);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}

protected:
    Vec2 start_, end_;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    // Prefer create(), which hands the action to the pool.
    MoveBy(float duration, Vec2 delta) : MoveTo(duration, {}), delta_(delta) {}

private:
    Vec2 delta_;
};

// A path of `jumps` parabolic hops of `height` from the start to the end.
class JumpTo : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static JumpTo* create(float duration, Vec2 end, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    JumpTo(float duration, Vec2 end, float height, int jumps)
        : ActionInterval(duration), end_(end), height_(height), jumps_(jumps > 0 ? jumps : 1) {}

protected:
    Vec2 start_, end_;
    float height_;
    int jumps_;
};

class JumpBy : public JumpTo {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    // Prefer create(), which hands the action to the pool.
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : JumpTo(duration, {}, height, jumps), delta_(delta) {}

private:
    Vec2 delta_;
};

class ScaleTo : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}

protected:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) {
        return create(duration, factor, factor);
    }
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    // Prefer create(), which hands the action to the pool.
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, 1, 1), fx_(fx), fy_(fy) {}

private:
    float fx_, fy_;
};

// Degrees, clockwise. RotateTo turns the short way round and ends on `end`.
class RotateTo : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static RotateTo* create(float duration, float end);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    RotateTo(float duration, float end) : ActionInterval(duration), end_(end) {}

protected:
    float start_ = 0, end_, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static RotateBy* create(float duration, float delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    RotateBy(float duration, float delta) : ActionInterval(duration), delta_(delta) {}

private:
    float start_ = 0, delta_;
};

class FadeTo : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

protected:
    uint8_t start_ = 255, end_;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

public:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

public:
    using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static TintTo* create(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Prefer create(), which hands the action to the pool.
    TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}

private:
    Color3B start_, end_;
};

// Waits; the building block of sequences.
class DelayTime : public ActionInterval {
public:
    bool isPure() const override { return true; }
    static DelayTime* create(float duration);

public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
