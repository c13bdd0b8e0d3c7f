#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "game/ui/ScaledLayer.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

// Stands where the level map will be: the map's first picture with the
// pre-level dialog of one level on it. The app starts here and the game
// scene comes back here ("back to the map"); closing the dialog leaves the
// picture, and a tap anywhere opens the dialog again. Owns its touch
// listener; the dialog owns itself once shown.
class LevelEntryScene : public ScaledLayer {
public:
    static constexpr const char* kBackgroundFile = "images/map/map_ep0.jpg";
    static constexpr const char* kHintFont = "Font/fnt_common.fnt";
    static constexpr float kHintScale = 0.45f;
    static constexpr float kHintY = 120;

    static LevelEntryScene* _instance;
    // The last win unlocked the next level (the map will animate the unlock).
    static bool _topLevelSuccesed;

    // An engine scene holding the entry layer for `levelNumber` (0: the
    // highest unlocked level).
    static engine::Scene* createScene(int levelNumber = 0);
    // The level whose dialog opens: `asked` when the catalogue has it, else
    // (and for 0) the highest unlocked one; 0 when there are no levels.
    static int levelToOpen(int asked);

    // Shows the pre-level dialog unless it is already open.
    void showLevelDialog();
    bool isDialogOpen() const;

    int levelNumber = 0;
    engine::Label* hint = nullptr;

    void onEnterTransitionDidFinish() override;

protected:
    LevelEntryScene() = default;
    ~LevelEntryScene() override;
    bool initWithLevel(int levelNumber);

private:
    engine::RefPtr<engine::TouchListener> touchListener_;
};
