/*
 * Creates touch and key listeners already autoreleased, so a listener nobody retains or registers
 * does not last, and searches the ids a touch listener has claimed.
 */
#include "engine/events/EventListener.h"

#include <algorithm>

namespace engine {

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

}  // namespace engine
