/*
 * Turns layout files into live node trees. Text is parsed into a LayoutDesc, then buildNode walks
 * it recursively, with makeNode choosing the class for each entry and buildNested going back to
 * the file reader for entries that name another layout. The depth passed along counts files, not
 * tree levels. A file that cannot be read or parsed is logged and replaced by an empty node or
 * timeline, so one bad nested file does not stop the rest of the tree from being built.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutDesc.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

#include <optional>

namespace engine {
namespace {

// Gives a failed load the same shape as a layout without a timeline: a bare node and a blank
// timeline.
Layout emptyLayout() {
    return {Node::create(), Timeline::create()};
}

// Logs each failure here, with the path, so callers only have to choose what to use in place of
// nullopt.
std::optional<LayoutDesc> readDesc(const std::string& path, int depth) {
    // Stops a file that includes itself from recursing forever. The outermost file has depth 0, so
    // with a limit of 2, depths 0, 1 and 2 are read and depth 3 is refused before its file is
    // opened.
    if (depth > LayoutReader::kMaxNesting) {
        Log::error("Layout: '" + path + "' is nested more than " +
                   std::to_string(LayoutReader::kMaxNesting) +
                   " files deep (does a file include itself?)");
        return std::nullopt;
    }
    std::optional<std::string> text = Files::shared().readText(path);
    if (!text) {
        Log::error("Layout: layout file '" + path + "' not found");
        return std::nullopt;
    }
    LayoutDesc desc;
    std::string error;
    if (!parseLayout(*text, desc, error)) {
        Log::error("Layout: '" + path + "' " + error);
        return std::nullopt;
    }
    return desc;
}

// Declared ahead because the calls form a loop: buildNode, makeNode, buildNested, then buildNode
// again.
Node* buildNode(const LayoutNodeDesc& d, int depth);

// A nested layout file: its tree, with its own timeline attached under the
// node's tag and started as the outer file asks.
Node* buildNested(const LayoutNodeDesc& d, int depth) {
    std::optional<LayoutDesc> desc = readDesc(d.file, depth + 1);
    // The outer buildNode still applies the entry's position, name, tag and children to this blank
    // node.
    if (!desc) return Node::create();
    // The inner root first gets the properties from its own file. The outer buildNode then
    // overwrites them rather than combining them: an inner scale of 2 under an entry whose scale
    // is 1 ends as 1. Size and anchor survive unless the outer entry gives them.
    Node* root = buildNode(desc->root, depth + 1);
    if (desc->hasTimeline) {
        Timeline* timeline = Timeline::create(desc->timeline);
        timeline->setTag(d.tag);
        root->runAction(timeline);
        // A named animation takes precedence, and playFrame is used only when no name is given.
        // With play false the timeline is attached but not started here.
        if (d.play && !d.playAnimation.empty())
            timeline->play(d.playAnimation, d.playLoop);
        else if (d.play)
            timeline->gotoFrameAndPlay(d.playFrame, d.playLoop);
    } else if (d.play) {
        Log::warning("Layout: '" + d.file + "' has no timeline to play");
    }
    return root;
}

// Also serves scroll views and list views. Absent options leave the widget's own settings alone,
// and backgroundOpacity has no effect without a background colour.
void setupPanel(Panel* panel, const LayoutNodeDesc& d) {
    if (d.clipping) panel->setClippingEnabled(*d.clipping);
    if (d.backgroundColor) panel->setBackgroundColor(*d.backgroundColor, d.backgroundOpacity);
}

// Applies only the settings peculiar to a type; those shared by all nodes are left to buildNode.
Node* makeNode(const LayoutNodeDesc& d, int depth) {
    switch (d.type) {
        case LayoutNodeType::Node:
            return Node::create();
        case LayoutNodeType::Sprite: {
            // A frame name wins over a file when both are given.
            Sprite* sprite = d.frame.empty() ? Sprite::create(d.file)
                                             : Sprite::createWithSpriteFrameName(d.frame);
            sprite->setFlippedX(d.flipX);
            sprite->setFlippedY(d.flipY);
            sprite->setBlendMode(d.blend);
            return sprite;
        }
        case LayoutNodeType::Image:
            return ImageView::create(d.picture);
        case LayoutNodeType::Button: {
            Button* button = Button::create(d.normal, d.pressed, d.disabled);
            button->setZoomScale(d.zoom);
            if (d.hasTitle) {
                button->setTitleColor(d.textColor);
                button->setTitleFont(d.font, d.fontSize);
                button->setTitleText(d.text);
            }
            return button;
        }
        case LayoutNodeType::CheckBox: {
            CheckBox* box = CheckBox::create();
            // The cross comes third, before the disabled background. All five arguments are
            // strings, so a swapped pair would still compile.
            box->loadTextures(d.background, d.backgroundPressed, d.cross, d.backgroundDisabled,
                              d.crossDisabled);
            box->setSelected(d.selected);
            return box;
        }
        case LayoutNodeType::Text: {
            Text* text = Text::create(d.text, d.font, d.fontSize);
            text->setTextAlignment(d.align);
            text->setTextColor(d.textColor);
            return text;
        }
        case LayoutNodeType::BitmapText:
            return TextBMFont::create(d.text, d.font);
        case LayoutNodeType::LoadingBar: {
            LoadingBar* bar = LoadingBar::create(d.picture, d.percent);
            bar->setDirection(d.barDirection);
            return bar;
        }
        case LayoutNodeType::Panel: {
            Panel* panel = Panel::create();
            setupPanel(panel, d);
            return panel;
        }
        case LayoutNodeType::ScrollView: {
            ScrollView* view = ScrollView::create();
            setupPanel(view, d);
            view->setDirection(d.scrollDirection);
            view->setBounceEnabled(d.bounce);
            view->setInertiaEnabled(d.inertia);
            return view;
        }
        case LayoutNodeType::ListView: {
            ListView* list = ListView::create();
            setupPanel(list, d);
            list->setItemsMargin(d.itemsMargin);
            list->setGravity(d.gravity);
            list->setBounceEnabled(d.bounce);
            list->setInertiaEnabled(d.inertia);
            return list;
        }
        case LayoutNodeType::Particle:
            return ParticleSystem::create(d.file);
        case LayoutNodeType::Progress: {
            ProgressTimer* progress = ProgressTimer::create(Sprite::create(d.picture));
            progress->setType(d.progressType);
            progress->setMidpoint(d.midpoint);
            progress->setBarChangeRate(d.barChangeRate);
            progress->setReverseDirection(d.reverse);
            progress->setPercentage(d.percent);
            return progress;
        }
        case LayoutNodeType::Layout:
            return buildNested(d, depth);
    }
    // Reached only if the type matches no case. Having no default label lets compilers warn when a
    // new enumerator is not handled.
    return Node::create();
}

// Makes the node, applies the shared properties, then builds and attaches the children. The
// entry's z is not used here, because the parent's loop sets it.
Node* buildNode(const LayoutNodeDesc& d, int depth) {
    Node* node = makeNode(d, depth);
    // Entries that do not produce a widget skip these fields. The two touch flags change the
    // widget only when present, while enabled and bright are always set.
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        if (d.touchEnabled) widget->setTouchEnabled(*d.touchEnabled);
        if (d.swallowTouches) widget->setSwallowTouches(*d.swallowTouches);
        widget->setEnabled(d.enabled);
        widget->setBright(d.bright);
    }
    if (d.size) node->setContentSize(*d.size);
    if (d.anchor) node->setAnchorPoint(*d.anchor);
    node->setPosition(d.position);
    node->setScale(d.scale.x, d.scale.y);
    node->setRotation(d.rotation);
    node->setCascadeOpacityEnabled(d.cascadeOpacity);
    node->setCascadeColorEnabled(d.cascadeColor);
    node->setOpacity(d.opacity);
    node->setColor(d.color);
    node->setVisible(d.visible);
    node->setTag(d.tag);
    node->setName(d.name);
    if (d.innerSize)
        if (auto* view = dynamic_cast<ScrollView*>(node)) view->setInnerContainerSize(*d.innerSize);

    auto* list = dynamic_cast<ListView*>(node);
    auto* view = dynamic_cast<ScrollView*>(node);
    for (const LayoutNodeDesc& childDesc : d.children) {
        // Children belong to the same file, so depth is passed on unchanged; only buildNested
        // raises it.
        Node* child = buildNode(childDesc, depth);
        child->setLocalZOrder(childDesc.z);
        // The list test comes first so that children of a list view go in as items, even if the
        // scroll view cast succeeds too.
        if (list)
            list->pushBackCustomItem(child);
        else if (view)
            view->getInnerContainer()->addChild(child);
        else
            node->addChild(child);
    }
    return node;
}

}  // namespace

// A timeline in the outermost file is parsed but neither returned nor run; those of nested files
// are still attached to their roots.
Node* LayoutReader::load(const std::string& path) {
    std::optional<LayoutDesc> desc = readDesc(path, 0);
    return desc ? buildNode(desc->root, 0) : Node::create();
}

// Parses the whole file but builds no nodes. A blank timeline can mean either a failed load or a
// file without one, and only the log tells them apart.
Timeline* LayoutReader::loadTimeline(const std::string& path) {
    std::optional<LayoutDesc> desc = readDesc(path, 0);
    return desc && desc->hasTimeline ? Timeline::create(desc->timeline) : Timeline::create();
}

// Reads the file once for both results. The timeline is not run on the node here, unlike that of a
// nested file, so the caller has to do it.
Layout LayoutReader::loadWithTimeline(const std::string& path) {
    std::optional<LayoutDesc> desc = readDesc(path, 0);
    if (!desc) return emptyLayout();
    return {buildNode(desc->root, 0),
            desc->hasTimeline ? Timeline::create(desc->timeline) : Timeline::create()};
}

// The name serves only to label the error message. Nested layouts inside the text are still read
// from files by their own paths.
Layout LayoutReader::loadFromText(const std::string& text, const std::string& name) {
    LayoutDesc desc;
    std::string error;
    if (!parseLayout(text, desc, error)) {
        Log::error("Layout: '" + name + "' " + error);
        return emptyLayout();
    }
    return {buildNode(desc.root, 0),
            desc.hasTimeline ? Timeline::create(desc.timeline) : Timeline::create()};
}

// Skips reading and parsing for the outer layout and ignores its timeline, but nested entries
// still load their files, counted from depth 0.
Node* LayoutReader::build(const LayoutDesc& desc) {
    return buildNode(desc.root, 0);
}

}  // namespace engine
