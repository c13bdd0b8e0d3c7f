/*
 * Pairs a small value type, which names a curve and its one parameter, with an action that plays
 * another action along that curve. The factory functions fill in the kind and parameter, and apply
 * does the arithmetic. EaseAction stores its Easing by value and forwards eased progress to the
 * inner action it retains.
 */
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Maps linear progress t in [0, 1] to eased progress; every curve maps 0 to 0
// and 1 to 1 exactly. Rate curves: in = t^r, out = t^(1/r).
struct Easing {
    enum class Kind {
        Linear,
        In,
        Out,
        InOut,
        SineIn,
        SineOut,
        SineInOut,
        BackIn,
        BackOut,
        BackInOut,
        ElasticIn,
        ElasticOut,
        ElasticInOut,
        BounceIn,
        BounceOut,
        BounceInOut,
        ExponentialIn,
        ExponentialOut,
    };
    Kind kind = Kind::Linear;
    // Zero or below is replaced in apply: rate 1 or period 0.3. The other kinds ignore it.
    float param = 0;  // the rate of In/Out/InOut, the period of the elastic curves

    // Input outside [0, 1] is held to the ends, but between them the back and elastic curves may
    // return values below 0 or above 1.
    float apply(float t) const;

    static Easing linear() { return {Kind::Linear, 0}; }
    static Easing in(float rate) { return {Kind::In, rate}; }
    static Easing out(float rate) { return {Kind::Out, rate}; }
    static Easing inOut(float rate) { return {Kind::InOut, rate}; }
    static Easing sineIn() { return {Kind::SineIn, 0}; }
    static Easing sineOut() { return {Kind::SineOut, 0}; }
    static Easing sineInOut() { return {Kind::SineInOut, 0}; }
    static Easing backIn() { return {Kind::BackIn, 0}; }
    static Easing backOut() { return {Kind::BackOut, 0}; }
    static Easing backInOut() { return {Kind::BackInOut, 0}; }
    // The default matches the fallback period in apply.
    static Easing elasticIn(float period = 0.3f) { return {Kind::ElasticIn, period}; }
    static Easing elasticOut(float period = 0.3f) { return {Kind::ElasticOut, period}; }
    static Easing elasticInOut(float period = 0.3f) { return {Kind::ElasticInOut, period}; }
    static Easing bounceIn() { return {Kind::BounceIn, 0}; }
    static Easing bounceOut() { return {Kind::BounceOut, 0}; }
    static Easing bounceInOut() { return {Kind::BounceInOut, 0}; }
    static Easing exponentialIn() { return {Kind::ExponentialIn, 0}; }
    static Easing exponentialOut() { return {Kind::ExponentialOut, 0}; }
};

// Plays an interval action along an easing curve.
class EaseAction : public ActionInterval {
public:
    static EaseAction* create(ActionInterval* action, Easing easing);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // With no inner action nothing happens, so that case counts as pure.
    bool isPure() const override { return !inner_ || inner_->isPure(); }
    bool reachesImpure(float t) const override;
    bool impureFrom(float& time) const override;
    // May be null, and no retain is added for the caller.
    ActionInterval* getInner() const { return inner_; }

    EaseAction(ActionInterval* action, Easing easing);
    ~EaseAction() override;

private:
    // Retained from constructor to destructor; may be null, so each use checks it.
    ActionInterval* inner_;
    Easing easing_;
};

}  // namespace engine
