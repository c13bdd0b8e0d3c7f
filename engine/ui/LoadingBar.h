#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

// Left: the bar fills from its left edge; Right: from its right edge.
enum class LoadingBarDirection { Left, Right };

// A horizontal bar that shows a percentage (0–100) of its picture (a frame
// name or a picture file): a progress timer of the bar kind, as a widget.
// Its size is the picture's unless set, in which case the picture stretches.
class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    static LoadingBar* create(const std::string& picture, float percent = 0);

    void loadTexture(const std::string& picture);
    const std::string& getPicture() const { return picture_; }
    // Clamped to [0, 100].
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(LoadingBarDirection direction);
    LoadingBarDirection getDirection() const { return direction_; }
    // Null without a picture.
    ProgressTimer* getProgressTimer() const { return bar_.get(); }

    // Stretches the picture to the size from now on.
    void setContentSize(Size size) override;

protected:
    LoadingBar() = default;

private:
    void relayout();

    RefPtr<ProgressTimer> bar_;
    std::string picture_;
    float percent_ = 0;
    LoadingBarDirection direction_ = LoadingBarDirection::Left;
    bool customSize_ = false;
};

}  // namespace engine
