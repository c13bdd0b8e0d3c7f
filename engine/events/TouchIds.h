#pragma once

// Platforms name fingers with large or reused numbers; the game's touches
// carry small ones. The lowest number no held finger has keeps ids small and
// lets a new finger take the place of one lifted.
namespace engine {

// `held` maps a platform's finger to the id it was given.
template <class FingerMap>
int lowestFreeTouchId(const FingerMap& held) {
    int id = 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& entry : held) taken = taken || entry.second == id;
        if (taken) ++id;
    }
    return id;
}

}  // namespace engine
