/*
 * Carries out one-shot changes to a node, or a call to a function, inside update, which ignores
 * its progress argument. The create functions build autoreleased actions through one helper. The
 * node-changing actions do nothing while target_ is null.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Forwards its arguments, so a function moved in by create is not copied on the way.
template <typename T, typename... Args>
T* make(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    // function_ stays empty here; update tests both members, so just the one that was set runs.
    auto* action = make<CallFunc>(std::function<void(Node*)>());
    action->plain_ = std::move(function);
    return action;
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    return make<CallFunc>(std::move(function));
}

void CallFunc::update(float) {
    if (plain_) plain_();
    if (function_) function_(target_);
}

Show* Show::create() {
    return make<Show>();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return make<Hide>();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return make<ToggleVisibility>();
}

void ToggleVisibility::update(float) {
    // Depends on the current state, unlike Show and Hide: running it twice restores the
    // visibility.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(Vec2 position) {
    return make<Place>(position);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return make<RemoveSelf>(cleanup);
}

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParent(cleanup_);
}

}  // namespace engine
