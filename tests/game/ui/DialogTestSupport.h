#pragma once

// The dialog suites' stage: a headless engine with a running scene, a
// progress store and catalogue of their own, the authored layout files of
// assets/files on the search path, and counters of the touches and keys that
// get past the dialogs to the scene beneath.

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/progress/ProgressTestSupport.h"
#include "game/ui/Popup.h"

#include <string>
#include <vector>

namespace game_test {

// assets/files of the source tree: the layouts as the baker copies them.
std::string authoredFilesFolder();

class DialogStage {
public:
    explicit DialogStage(int levels = 60);
    ~DialogStage();
    DialogStage(const DialogStage&) = delete;
    DialogStage& operator=(const DialogStage&) = delete;

    engine::Scene* scene() const { return scene_.get(); }
    // Shows the popup on the scene at z 24 as the game does and runs frames
    // until its show animation is over. False when it never ended.
    bool showAndSettle(Popup* popup);
    // Runs frames until the popup has left its parent.
    bool runUntilClosed(Popup* popup, float seconds = 2);
    // A tap at the centre of a node's content, wherever it is on screen now.
    void tap(engine::Node* node);
    engine::Vec2 centreOf(engine::Node* node) const;
    void frames(int n) { harness.runFrames(n); }
    void seconds(float s) { harness.runFrames(static_cast<int>(s * 60 + 0.5f)); }

    engine::HeadlessHarness harness;
    TempStore store;
    int touchesBeneath = 0;
    int keysBeneath = 0;

private:
    // Put back afterwards, so suites after this one find no authored files.
    std::vector<std::string> searchPaths_;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace game_test
