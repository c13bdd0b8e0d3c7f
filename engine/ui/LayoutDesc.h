#pragma once

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Timeline.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class LayoutNodeType {
    Node,
    Sprite,
    Image,
    Button,
    CheckBox,
    Text,
    BitmapText,
    LoadingBar,
    ListView,
    ScrollView,
    Panel,
    Particle,
    Progress,
    Layout,
};

// One node of a layout file as read and checked, before any node is made
// (docs/formats.md, "Layout files", lists the fields and their defaults).
// Only the fields of the node's type are filled in.
struct LayoutNodeDesc {
    LayoutNodeType type = LayoutNodeType::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    Vec2 scale{1, 1};
    float rotation = 0;
    uint8_t opacity = 255;
    Color3B color;
    bool visible = true;
    int z = 0;
    bool cascadeOpacity = true, cascadeColor = true;

    // Widgets.
    std::optional<bool> touchEnabled, swallowTouches;
    bool enabled = true, bright = true;

    // Pictures (frame names or files) and files.
    std::string frame, file, picture;
    std::string normal, pressed, disabled;
    std::string background, backgroundPressed, backgroundDisabled, cross, crossDisabled;
    bool flipX = false, flipY = false;
    BlendMode blend = BlendMode::Alpha;

    // Text, bitmap text and button titles.
    std::string text, font;
    float fontSize = 20;
    TextAlign align = TextAlign::Center;
    Color3B textColor;
    bool hasTitle = false;
    float zoom = 0.1f;

    bool selected = false;

    // Loading bars and progress timers.
    float percent = 100;
    LoadingBarDirection barDirection = LoadingBarDirection::Left;
    ProgressType progressType = ProgressType::Radial;
    Vec2 midpoint{0.5f, 0.5f};
    Vec2 barChangeRate{1, 1};
    bool reverse = false;

    // Panels, scroll views and list views.
    std::optional<bool> clipping;
    std::optional<Color3B> backgroundColor;
    uint8_t backgroundOpacity = 255;
    std::optional<Size> innerSize;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    bool bounce = false, inertia = true;
    float itemsMargin = 0;
    ListGravity gravity = ListGravity::Center;

    // Nested layouts: what their own timeline plays on load.
    bool play = false;
    std::string playAnimation;
    int playFrame = 0;
    bool playLoop = true;

    std::vector<LayoutNodeDesc> children;
};

struct LayoutDesc {
    LayoutNodeDesc root;
    bool hasTimeline = false;
    TimelineData timeline;
};

// Reads a layout file's text. On failure returns false with `error` saying
// where and what: "line L, column C: ..." for text that is not JSON, or the
// place of the field ("root.children[2].position: ...") for a wrong field.
bool parseLayout(const std::string& text, LayoutDesc& out, std::string& error);

}  // namespace engine
