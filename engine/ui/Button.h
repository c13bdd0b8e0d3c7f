#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

// A push button: a picture for each of the normal, pressed and disabled
// looks (each a sprite-frame name or a picture file; pressed and disabled are
// optional), an optional title, and a slight zoom of the picture and title
// while pressed. Touch-enabled and swallowing by default. Its size is the
// normal picture's unless set, in which case the pictures stretch to it.
class Button : public Widget {
public:
    static constexpr float kDefaultZoom = 0.1f;
    // The normal picture's tint when there is no disabled picture.
    static constexpr Color3B kDisabledTint{128, 128, 128};

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);
    void loadTextureNormal(const std::string& picture);
    void loadTexturePressed(const std::string& picture);
    void loadTextureDisabled(const std::string& picture);
    Sprite* getNormalSprite() const { return normal_.get(); }
    Sprite* getPressedSprite() const { return pressed_.get(); }
    Sprite* getDisabledSprite() const { return disabled_.get(); }
    // The picture shown now (null without a normal picture).
    Sprite* getShownSprite() const;

    // ---- title ----
    // A ".fnt" file makes a bitmap-font title, anything else a TrueType one.
    void setTitleFont(const std::string& fontFile, float fontSize);
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return titleColor_; }
    // Null until a title is set.
    Label* getTitleLabel() const { return title_.get(); }

    // Extra scale while pressed: 0.1 grows the look by 10 %; 0 turns it off.
    void setZoomScale(float zoom);
    float getZoomScale() const { return zoom_; }

    // Stretches the pictures to the size from now on.
    void setContentSize(Size size) override;

protected:
    Button() = default;
    void onStateChanged() override;

private:
    void replacePicture(RefPtr<Sprite>& slot, const std::string& picture);
    void rebuildTitle();
    void relayout();

    RefPtr<Sprite> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleText_, titleFont_;
    float titleFontSize_ = 20;
    Color3B titleColor_;
    float zoom_ = kDefaultZoom;
    bool customSize_ = false;
};

}  // namespace engine
