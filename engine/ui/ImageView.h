#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

// A picture as a widget (a frame name or a picture file): its size is the
// picture's unless set, in which case the picture stretches to it. Not
// touch-enabled unless asked.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& picture);

    void loadTexture(const std::string& picture);
    const std::string& getPicture() const { return picture_; }
    Sprite* getSprite() const { return sprite_.get(); }

    // Stretches the picture to the size from now on.
    void setContentSize(Size size) override;

protected:
    ImageView() = default;

private:
    void relayout();

    RefPtr<Sprite> sprite_;
    std::string picture_;
    bool customSize_ = false;
};

}  // namespace engine
