#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {

// A box that a tap ticks and unticks. Pictures (frame names or files): the
// box, the box while pressed and while disabled, the tick and the tick while
// disabled; only the box and the tick are needed. A tap first toggles the
// state, then calls the selection listener, then the touch and click
// listeners, so every listener sees the new state. Setting the state in code
// calls no listener.
class CheckBox : public Widget {
public:
    using SelectCallback = std::function<void(CheckBox* sender, bool selected)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundPressed,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled);
    void loadTextureBackground(const std::string& picture);
    void loadTextureBackgroundPressed(const std::string& picture);
    void loadTextureBackgroundDisabled(const std::string& picture);
    void loadTextureCross(const std::string& picture);
    void loadTextureCrossDisabled(const std::string& picture);
    Sprite* getBackgroundSprite() const { return background_.get(); }
    Sprite* getCrossSprite() const { return cross_.get(); }

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void addEventListener(SelectCallback callback) { selectCallback_ = std::move(callback); }

    // Stretches the pictures to the size from now on.
    void setContentSize(Size size) override;

protected:
    CheckBox() = default;
    void onStateChanged() override;
    void releasedInside() override;

private:
    void replacePicture(RefPtr<Sprite>& slot, const std::string& picture);
    void relayout();

    RefPtr<Sprite> background_, backgroundPressed_, backgroundDisabled_, cross_, crossDisabled_;
    bool selected_ = false;
    bool customSize_ = false;
    SelectCallback selectCallback_;
};

}  // namespace engine
