#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/LayerColor.h"
#include "engine/ui/Widget.h"

namespace engine {

// A rectangular container: an optional background colour over its whole
// size (drawn below every child) and an optional clip of its children to
// its rectangle. Placed by its bottom-left corner (anchor 0, 0) unless told
// otherwise; not touch-enabled unless asked, and then it swallows what it
// claims (a modal backdrop).
class Panel : public Widget {
public:
    static Panel* create();
    static Panel* create(Size size);
    bool init() override;

    void setBackgroundColor(Color3B color, uint8_t opacity = 255);
    void clearBackgroundColor();
    bool hasBackgroundColor() const { return background_ != nullptr; }
    Color3B getBackgroundColor() const { return backgroundColor_; }
    uint8_t getBackgroundOpacity() const { return backgroundOpacity_; }

    void setContentSize(Size size) override;

protected:
    Panel() = default;

private:
    RefPtr<LayerColor> background_;
    Color3B backgroundColor_;
    uint8_t backgroundOpacity_ = 255;
};

}  // namespace engine
