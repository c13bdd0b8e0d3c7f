#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// One goal slot: the goal's icon with the count still to collect, or a tick
// once there is none left. The goal bar holds up to three; the goal intro
// dialog shows them too. Owns the nodes of its layout and, for goals whose
// icon is animated, that animated layout.
class TargetNode : public engine::Node {
public:
    static constexpr const char* kLayoutFile = "dialog/TargetNode.csb";
    static constexpr int kZLayout = 3;
    static constexpr int kZCount = 3;
    static constexpr int kZAnimatedIcon = 1;
    // An animated icon is drawn a little smaller than its layout, and the
    // count steps aside for it.
    static constexpr float kAnimatedIconScale = 0.9f;
    static constexpr float kAnimatedCountShift = 2;

    // Autoreleased, showing nothing until targetId and count are set and
    // updateState() has run.
    static TargetNode* create();
    // The same, set to a goal and shown.
    static TargetNode* create(int targetId, int count);

    int targetId = 0;
    int count = 0;
    // The named children of the layout; null when the layout lacks them.
    engine::Sprite* centerCandy = nullptr;
    engine::Node* lblCount = nullptr;
    engine::Node* markDone = nullptr;
    // The animated icon of a ".csb" goal, made on the first updateState().
    engine::Node* animatedIcon = nullptr;

    void setCount(int n);
    // Shows the icon of targetId and the count (or the tick at 0).
    void updateState();

protected:
    TargetNode() = default;
    bool init() override;

private:
    void showIcon();

    // The icon last asked for, so a missing picture is reported once.
    const char* shownIcon_ = nullptr;
};
