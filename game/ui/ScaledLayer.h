#pragma once

#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"

// Places content authored for the 480 × 800 portrait design on screens of
// any aspect ratio. The engine stretches the design area over the screen,
// each axis on its own; these helpers undo the stretch where a picture must
// keep its shape. Scenes that hold such content derive from it; dialogs use
// its static helpers. The screen values are computed once, on first use.
class ScaledLayer : public engine::Layer {
public:
    enum class ScaleMode { None = 0, Fit = 1, Fill = 2 };
    enum class VerticalAnchor { None = 0, Top = 1, Bottom = 2 };
    enum class HorizontalAnchor { None = 0, Right = 1, Left = 2 };

    // Frame size in pixels, design size, per-axis scales and their ratio
    // _scaleY / _scaleX (1 on a 3 : 5 screen, above 1 on taller ones).
    static engine::Size _screenSize;
    static engine::Size _designSize;
    static float _scaleX;
    static float _scaleY;
    static float _rateYX;

    static ScaledLayer* create();
    bool init() override;

    // Computes the values above from the director, unless already done.
    static void initValues();
    // Forgets them, so the next initValues() reads the screen again (tests).
    static void resetValues();

    // Corrects a node's scale so it looks uniform on screen: Fit shrinks the
    // over-stretched axis, Fill grows the under-stretched one.
    static void adjustNodeScale(engine::Node* node, ScaleMode mode);
    // Centres and fits a dialog or scene root authored at design size (placed
    // at its bottom-left corner), then adds it to `parent`.
    static void addRootChild(engine::Node* parent, engine::Node* child);
    // Wraps `child` in an empty node at the design position `position`,
    // corrected for the screen and kept at the same on-screen distance from
    // the anchored edges, and adds the wrapper to this layer at `z`.
    void addChildLayout(engine::Node* child, ScaleMode mode, engine::Vec2 position,
                        VerticalAnchor vertical, HorizontalAnchor horizontal, int z);

protected:
    ScaledLayer() = default;
};
