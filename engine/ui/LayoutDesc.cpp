/*
 * Turns the JSON text of a layout file into a tree of node descriptions and an optional timeline,
 * checking everything on the way. parseLayout reads the top fields, readNode walks the node tree
 * recursively, and readTimeline runs last because its tracks are looked up in the finished tree.
 * Each JSON object gets its own Fields, which converts values and notes the keys it was asked for.
 * All readers share one Problems, and loops and later stages test it to stop early.
 */
#include "engine/ui/LayoutDesc.h"

#include "engine/sprites/AssetPath.h"
#include "engine/ui/NodePath.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace engine {
namespace {

using rapidjson::Value;

constexpr const char* kFormat = "sweetfall-layout";
constexpr int kVersion = 1;

// The first problem found, with the place it was found at.
struct Problems {
    // Empty means that nothing has failed; fail() puts at least a colon and a space in it, so a
    // recorded failure is never empty.
    std::string first;
    bool ok() const { return first.empty(); }
    // Later failures are dropped, so a reader may carry on after one without a follow-on error
    // replacing the cause.
    void fail(const std::string& where, const std::string& what) {
        if (first.empty()) first = where + ": " + what;
    }
};

// A table of file words and their values. It is searched from the front, and its order is the
// order in which choice() lists the allowed words in its message.
template <typename E>
using Choices = std::vector<std::pair<const char*, E>>;

// Reads the fields of one JSON object; every key it was not asked for is
// reported by finish(), so a misspelt field is an error, not a silent default.
class Fields {
public:
    // Keeps references to the object and to the problems, so both must outlive this reader. The
    // place is a path such as root.children[2].
    Fields(const Value& object, std::string where, Problems& problems)
        : object_(object), where_(std::move(where)), problems_(problems) {}

    const std::string& where() const { return where_; }
    std::string at(const char* key) const { return where_ + "." + key; }
    void fail(const char* key, const std::string& what) { problems_.fail(at(key), what); }
    // Does not mark the key as used; only take() does. A key that is tested here but never taken
    // is still reported by finish().
    bool has(const char* key) const { return object_.HasMember(key); }

    // Marks the key as known even if its value later proves wrong. The pointer leads into the
    // parsed document and is good only as long as that lives. Null means the key is absent, which
    // the readers below treat as a wish for the default.
    const Value* take(const char* key) {
        auto it = object_.FindMember(key);
        if (it == object_.MemberEnd()) return nullptr;
        used_.insert(key);
        return &it->value;
    }

    // Shows the pattern of the readers below: an absent key leaves the output as it was, so the
    // default already in it stands, and a value of the wrong kind is reported without being
    // stored.
    void boolean(const char* key, bool& out) {
        const Value* v = take(key);
        if (!v) return;
        if (!v->IsBool()) return fail(key, "must be true or false");
        out = v->GetBool();
    }
    // Keeps absent apart from false: the output stays empty unless the key is there. After a wrong
    // value it holds false, but by then the parse has failed and the result is dropped.
    void optionalBoolean(const char* key, std::optional<bool>& out) {
        if (!has(key)) return;
        bool b = false;
        boolean(key, b);
        out = b;
    }
    // Both bounds are allowed values. A number written with a fraction, even 3.0, is not an int to
    // RapidJSON and is refused.
    void integer(const char* key, int& out, int lo, int hi) {
        const Value* v = take(key);
        if (!v) return;
        if (!v->IsInt() || v->GetInt() < lo || v->GetInt() > hi)
            return fail(key, "must be a whole number from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        out = v->GetInt();
    }
    // Passes through an int that starts with the current value, so an absent or refused key writes
    // the same value back. The range makes the cast lossless.
    void byte(const char* key, uint8_t& out) {
        int value = out;
        integer(key, value, 0, 255);
        out = static_cast<uint8_t>(value);
    }
    // Takes whole numbers as well as fractions. The range is tested on the double, before
    // narrowing, so a value such as 1e300 is reported and never reaches the cast to float.
    void number(const char* key, float& out, float lo = -1e9f, float hi = 1e9f) {
        const Value* v = take(key);
        if (!v) return;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || v->GetDouble() < lo ||
            v->GetDouble() > hi)
            return fail(key, "must be a number from " + trim(lo) + " to " + trim(hi));
        out = static_cast<float>(v->GetDouble());
    }
    void text(const char* key, std::string& out) {
        const Value* v = take(key);
        if (!v) return;
        if (!v->IsString()) return fail(key, "must be a string");
        out = v->GetString();
    }
    // A picture, font or file named by its asset path.
    void asset(const char* key, std::string& out, bool required) {
        if (!has(key)) {
            if (required) fail(key, "is required");
            return;
        }
        text(key, out);
        // The path is judged only if nothing has failed yet; after a value that is not a string,
        // the output would still hold its old content.
        if (problems_.ok() && !isSafeRelativeAssetPath(out))
            fail(key, "'" + out + "' is not a path inside the asset folder");
    }
    void pair(const char* key, Vec2& out) {
        const Value* v = take(key);
        if (!v) return;
        float c[2];
        if (!floats(*v, c, 2)) return fail(key, "must be [x, y]");
        out = Vec2(c[0], c[1]);
    }
    void optionalPair(const char* key, std::optional<Vec2>& out) {
        if (!has(key)) return;
        Vec2 v;
        pair(key, v);
        out = v;
    }
    // Zero is allowed on either axis: [0, 40] passes and [-1, 40] does not.
    void size(const char* key, std::optional<Size>& out) {
        const Value* v = take(key);
        if (!v) return;
        float c[2];
        if (!floats(*v, c, 2) || c[0] < 0 || c[1] < 0)
            return fail(key, "must be [width, height], neither below 0");
        out = Size(c[0], c[1]);
    }
    // A number for both axes or [x, y].
    void scale(const char* key, Vec2& out) {
        const Value* v = take(key);
        if (!v) return;
        float c[2];
        // A single 0.5 gives (0.5, 0.5), while [1, 2] goes to the two axes separately.
        if (v->IsNumber() && std::isfinite(v->GetDouble()))
            out = Vec2(static_cast<float>(v->GetDouble()), static_cast<float>(v->GetDouble()));
        else if (floats(*v, c, 2))
            out = Vec2(c[0], c[1]);
        else
            fail(key, "must be a number or [x, y]");
    }
    void color(const char* key, Color3B& out) {
        const Value* v = take(key);
        if (!v) return;
        if (!colorValue(*v, out)) fail(key, "must be [r, g, b], each 0 to 255");
    }
    void optionalColor(const char* key, std::optional<Color3B>& out) {
        if (!has(key)) return;
        Color3B c;
        color(key, c);
        out = c;
    }
    // Compares whole words, case included. The list for the message grows as the search goes on,
    // so it is complete exactly when nothing matched. A value that is not a string matches nothing
    // and gets the same message.
    template <typename E>
    void choice(const char* key, E& out, const Choices<E>& options) {
        const Value* v = take(key);
        if (!v) return;
        std::string names;
        for (const auto& o : options) {
            if (v->IsString() && std::strcmp(v->GetString(), o.first) == 0) {
                out = o.second;
                return;
            }
            names += (names.empty() ? "\"" : ", \"") + std::string(o.first) + "\"";
        }
        fail(key, "must be one of " + names);
    }

    // Reports the first key nobody asked for, naming what it was found on.
    void finish(const std::string& owner) {
        // Has to run after all the reads, because a key not taken yet would count as unknown.
        // Members are visited in document order, so the first leftover in the file is the one
        // named.
        for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it) {
            const std::string key = it->name.GetString();
            if (!used_.count(key)) {
                problems_.fail(where_ + "." + key, "is not a field of " + owner);
                return;
            }
        }
    }

    // Needs exactly n finite numbers. The output may be partly written when this returns false, so
    // callers pass a scratch array and copy from it on success.
    static bool floats(const Value& v, float* out, size_t n) {
        if (!v.IsArray() || v.Size() != n) return false;
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            if (!v[i].IsNumber() || !std::isfinite(v[i].GetDouble())) return false;
            out[i] = static_cast<float>(v[i].GetDouble());
        }
        return true;
    }
    // Gathers the channels in a local array, so the output is untouched unless all three are whole
    // numbers from 0 to 255.
    static bool colorValue(const Value& v, Color3B& out) {
        if (!v.IsArray() || v.Size() != 3) return false;
        uint8_t c[3];
        for (rapidjson::SizeType i = 0; i < 3; ++i) {
            if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) return false;
            c[i] = static_cast<uint8_t>(v[i].GetInt());
        }
        out = Color3B(c[0], c[1], c[2]);
        return true;
    }

private:
    // Shortens the six decimals of std::to_string for messages: 0.500000 becomes 0.5, and
    // 10.000000 becomes 10 in two steps, zeros first and then the bare point. The point also stops
    // the stripping before it reaches the zeros of the whole part.
    static std::string trim(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    const Value& object_;
    std::string where_;
    Problems& problems_;
    std::set<std::string> used_;
};

// Serves both directions: choice() goes from word to type, typeName() from type to word. A new
// type needs a row here, a case in readNode and, where they apply, entries in isWidget, takesSize
// and needsSize.
const Choices<LayoutNodeType>& nodeTypes() {
    static const Choices<LayoutNodeType> types = {
        {"node", LayoutNodeType::Node},         {"sprite", LayoutNodeType::Sprite},
        {"image", LayoutNodeType::Image},       {"button", LayoutNodeType::Button},
        {"checkbox", LayoutNodeType::CheckBox}, {"text", LayoutNodeType::Text},
        {"bmtext", LayoutNodeType::BitmapText}, {"loadingbar", LayoutNodeType::LoadingBar},
        {"listview", LayoutNodeType::ListView}, {"scrollview", LayoutNodeType::ScrollView},
        {"panel", LayoutNodeType::Panel},       {"particle", LayoutNodeType::Particle},
        {"progress", LayoutNodeType::Progress}, {"layout", LayoutNodeType::Layout},
    };
    return types;
}

const char* typeName(LayoutNodeType type) {
    for (const auto& t : nodeTypes())
        if (t.second == type) return t.first;
    return "?";
}

// Decides which types may carry the touch, enabled and bright fields. On other types readNode does
// not ask for those keys, so finish() rejects them. A type not listed counts as no widget.
bool isWidget(LayoutNodeType t) {
    switch (t) {
        case LayoutNodeType::Image:
        case LayoutNodeType::Button:
        case LayoutNodeType::CheckBox:
        case LayoutNodeType::Text:
        case LayoutNodeType::BitmapText:
        case LayoutNodeType::LoadingBar:
        case LayoutNodeType::ListView:
        case LayoutNodeType::ScrollView:
        case LayoutNodeType::Panel:
            return true;
        default:
            return false;
    }
}

// Types whose size is set by the file rather than by a picture or text.
bool takesSize(LayoutNodeType t) {
    switch (t) {
        case LayoutNodeType::Node:
        case LayoutNodeType::Image:
        case LayoutNodeType::Button:
        case LayoutNodeType::CheckBox:
        case LayoutNodeType::LoadingBar:
        case LayoutNodeType::ListView:
        case LayoutNodeType::ScrollView:
        case LayoutNodeType::Panel:
            return true;
        default:
            return false;
    }
}

// Each type named here must also be in takesSize, since readNode reads a size only for those and
// would otherwise report it as missing every time.
bool needsSize(LayoutNodeType t) {
    return t == LayoutNodeType::Panel || t == LayoutNodeType::ScrollView ||
           t == LayoutNodeType::ListView;
}

// Reads what panels, scroll views and list views share. The colour has to be read before the
// opacity check that depends on it, and that check asks has() because the opacity field holds a
// number whether or not the file gave one.
void readPanel(Fields& f, LayoutNodeDesc& d) {
    f.optionalBoolean("clipping", d.clipping);
    f.optionalColor("backgroundColor", d.backgroundColor);
    f.byte("backgroundOpacity", d.backgroundOpacity);
    if (f.has("backgroundOpacity") && !d.backgroundColor)
        f.fail("backgroundOpacity", "needs a backgroundColor");
}

// Fills one description from one JSON object and calls itself for the children. The type is read
// first because it decides which other fields are asked for; a field belonging to another type
// stays untaken and is rejected at the end. Without a type, the default of the description
// applies.
void readNode(const Value& v, const std::string& where, int depth, LayoutNodeDesc& d,
              Problems& problems) {
    if (!v.IsObject()) return problems.fail(where, "must be an object");
    // Deeper than any screen needs; stops a file from exhausting the stack.
    if (depth > 64) return problems.fail(where, "nodes are nested more than 64 deep");
    Fields f(v, where, problems);
    f.choice("type", d.type, nodeTypes());
    // With an unknown type the checks below would be made for the wrong kind of node.
    if (!problems.ok()) return;
    const LayoutNodeType t = d.type;

    f.text("name", d.name);
    // The bounds admit every 32-bit int. The lowest is written as a difference because 2147483648
    // itself does not fit an int.
    f.integer("tag", d.tag, -2147483647 - 1, 2147483647);
    f.pair("position", d.position);
    f.optionalPair("anchor", d.anchor);
    if (takesSize(t)) f.size("size", d.size);
    // A size that is present but malformed also arrives here empty; the message from the line
    // above was first and stands.
    if (needsSize(t) && !d.size) f.fail("size", "is required for a " + std::string(typeName(t)));
    f.scale("scale", d.scale);
    f.number("rotation", d.rotation);
    f.byte("opacity", d.opacity);
    f.color("color", d.color);
    f.boolean("visible", d.visible);
    f.integer("z", d.z, -1000000, 1000000);
    f.boolean("cascadeOpacity", d.cascadeOpacity);
    f.boolean("cascadeColor", d.cascadeColor);
    if (isWidget(t)) {
        f.optionalBoolean("touchEnabled", d.touchEnabled);
        f.optionalBoolean("swallowTouches", d.swallowTouches);
        f.boolean("enabled", d.enabled);
        f.boolean("bright", d.bright);
    }

    switch (t) {
        case LayoutNodeType::Node:
            break;
        case LayoutNodeType::Sprite:
            // Equal answers mean both keys or neither, and both cases are errors. That is why the
            // two reads below can call each key optional.
            if (f.has("frame") == f.has("file"))
                f.fail("frame", "a sprite needs exactly one of \"frame\" and \"file\"");
            f.asset("frame", d.frame, false);
            f.asset("file", d.file, false);
            f.boolean("flipX", d.flipX);
            f.boolean("flipY", d.flipY);
            f.choice("blend", d.blend,
                     Choices<BlendMode>{{"alpha", BlendMode::Alpha},
                                        {"additive", BlendMode::Additive},
                                        {"opaque", BlendMode::Opaque}});
            break;
        case LayoutNodeType::Image:
            f.asset("picture", d.picture, true);
            break;
        case LayoutNodeType::Button:
            f.asset("normal", d.normal, true);
            f.asset("pressed", d.pressed, false);
            f.asset("disabled", d.disabled, false);
            f.number("zoom", d.zoom, -1, 10);
            // The whole title may be left out, but once it is there its font is required. hasTitle
            // keeps a title with empty text apart from no title at all.
            if (const Value* title = f.take("title")) {
                if (!title->IsObject()) {
                    f.fail("title", "must be an object");
                    break;
                }
                // The nested object needs its own reader and its own finish(), since the outer one
                // sees only the key that holds it.
                Fields tf(*title, f.at("title"), problems);
                d.hasTitle = true;
                tf.text("text", d.text);
                tf.asset("font", d.font, true);
                tf.number("fontSize", d.fontSize, 1, 1000);
                tf.color("color", d.textColor);
                tf.finish("a button title");
            }
            break;
        case LayoutNodeType::CheckBox:
            f.asset("background", d.background, true);
            f.asset("backgroundPressed", d.backgroundPressed, false);
            f.asset("backgroundDisabled", d.backgroundDisabled, false);
            f.asset("cross", d.cross, true);
            f.asset("crossDisabled", d.crossDisabled, false);
            f.boolean("selected", d.selected);
            break;
        case LayoutNodeType::Text:
            f.text("text", d.text);
            f.asset("font", d.font, true);
            f.number("fontSize", d.fontSize, 1, 1000);
            f.choice("align", d.align,
                     Choices<TextAlign>{{"left", TextAlign::Left},
                                        {"center", TextAlign::Center},
                                        {"right", TextAlign::Right}});
            f.color("textColor", d.textColor);
            break;
        case LayoutNodeType::BitmapText:
            f.text("text", d.text);
            f.asset("font", d.font, true);
            break;
        case LayoutNodeType::LoadingBar:
            f.asset("picture", d.picture, true);
            f.number("percent", d.percent, 0, 100);
            f.choice("direction", d.barDirection,
                     Choices<LoadingBarDirection>{{"left", LoadingBarDirection::Left},
                                                  {"right", LoadingBarDirection::Right}});
            break;
        case LayoutNodeType::Panel:
            readPanel(f, d);
            break;
        case LayoutNodeType::ScrollView:
            readPanel(f, d);
            f.size("innerSize", d.innerSize);
            f.choice("direction", d.scrollDirection,
                     Choices<ScrollDirection>{{"vertical", ScrollDirection::Vertical},
                                              {"horizontal", ScrollDirection::Horizontal},
                                              {"both", ScrollDirection::Both}});
            f.boolean("bounce", d.bounce);
            f.boolean("inertia", d.inertia);
            break;
        case LayoutNodeType::ListView:
            readPanel(f, d);
            f.number("itemsMargin", d.itemsMargin, 0, 1e6f);
            f.choice("gravity", d.gravity,
                     Choices<ListGravity>{{"left", ListGravity::Left},
                                          {"center", ListGravity::Center},
                                          {"right", ListGravity::Right}});
            f.boolean("bounce", d.bounce);
            f.boolean("inertia", d.inertia);
            break;
        case LayoutNodeType::Particle:
            f.asset("file", d.file, true);
            break;
        case LayoutNodeType::Progress:
            f.asset("picture", d.picture, true);
            f.choice("progressType", d.progressType,
                     Choices<ProgressType>{{"radial", ProgressType::Radial},
                                           {"bar", ProgressType::Bar}});
            f.number("percent", d.percent, 0, 100);
            f.pair("midpoint", d.midpoint);
            f.pair("barChangeRate", d.barChangeRate);
            f.boolean("reverse", d.reverse);
            break;
        case LayoutNodeType::Layout:
            f.asset("file", d.file, true);
            if (const Value* play = f.take("play")) {
                if (!play->IsObject()) {
                    f.fail("play", "must be an object");
                    break;
                }
                Fields pf(*play, f.at("play"), problems);
                d.play = true;
                // The same test for both or neither as on a sprite: a play gives an animation name
                // or a frame number.
                if (pf.has("animation") == pf.has("frame"))
                    pf.fail("animation", "give exactly one of \"animation\" and \"frame\"");
                pf.text("animation", d.playAnimation);
                pf.integer("frame", d.playFrame, 0, 1000000);
                pf.boolean("loop", d.playLoop);
                pf.finish("a play");
            }
            break;
    }

    if (const Value* children = f.take("children")) {
        if (!children->IsArray()) {
            f.fail("children", "must be an array of nodes");
        } else {
            // Sized once before the loop, so the reference handed to each recursive call stays
            // valid; growing the vector while reading could move the elements.
            d.children.resize(children->Size());
            for (rapidjson::SizeType i = 0; i < children->Size() && problems.ok(); ++i)
                readNode((*children)[i], f.at("children") + "[" + std::to_string(i) + "]",
                         depth + 1, d.children[i], problems);
        }
    }
    // Comes after the children key has been taken, or that key would itself be reported as
    // unknown.
    if (problems.ok()) f.finish(std::string("a ") + typeName(t) + " node");
}

// ---- timelines ----

const Choices<Easing::Kind>& easingNames() {
    static const Choices<Easing::Kind> names = {
        {"linear", Easing::Kind::Linear},
        {"in", Easing::Kind::In},
        {"out", Easing::Kind::Out},
        {"inOut", Easing::Kind::InOut},
        {"sineIn", Easing::Kind::SineIn},
        {"sineOut", Easing::Kind::SineOut},
        {"sineInOut", Easing::Kind::SineInOut},
        {"backIn", Easing::Kind::BackIn},
        {"backOut", Easing::Kind::BackOut},
        {"backInOut", Easing::Kind::BackInOut},
        {"elasticIn", Easing::Kind::ElasticIn},
        {"elasticOut", Easing::Kind::ElasticOut},
        {"elasticInOut", Easing::Kind::ElasticInOut},
        {"bounceIn", Easing::Kind::BounceIn},
        {"bounceOut", Easing::Kind::BounceOut},
        {"bounceInOut", Easing::Kind::BounceInOut},
        {"exponentialIn", Easing::Kind::ExponentialIn},
        {"exponentialOut", Easing::Kind::ExponentialOut},
    };
    return names;
}

// A property added here also needs a case in readKeyValue, which has no default branch.
const Choices<TimelineProperty>& propertyNames() {
    static const Choices<TimelineProperty> names = {
        {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
        {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
        {"visible", TimelineProperty::Visible},   {"color", TimelineProperty::Color},
        {"frame", TimelineProperty::Frame},
    };
    return names;
}

// The node a track's path names in the file's own tree; the path must name
// exactly one, so the track cannot land on a look-alike.
const LayoutNodeDesc* findDesc(const LayoutNodeDesc& root, const std::string& path,
                               std::string& why) {
    // The walk starts at the root, so a path that splits into no names yields the root itself.
    const LayoutNodeDesc* node = &root;
    for (const std::string& name : splitNodePath(path)) {
        // The nodes of a nested layout live in another file, which is not read here. If the node
        // also has children in this file, the search goes on among those.
        if (node->type == LayoutNodeType::Layout && node->children.empty()) {
            why = "steps into a nested layout file; animate its nodes in that file";
            return nullptr;
        }
        const LayoutNodeDesc* next = nullptr;
        int count = 0;
        for (const LayoutNodeDesc& child : node->children)
            if (child.name == name) {
                // Keeps the first match but counts on, because a second sibling of that name makes
                // the path ambiguous. Three children called star give a count of 3, which the
                // message reports.
                if (!next) next = &child;
                ++count;
            }
        if (count == 0) {
            why = "names no node (no child '" + name + "')";
            return nullptr;
        }
        if (count > 1) {
            why = "is ambiguous: " + std::to_string(count) + " siblings are named '" + name + "'";
            return nullptr;
        }
        node = next;
    }
    return node;
}

// Stores the value in the slots that the property uses: two for position and scale, three for
// colour, one for rotation, opacity and visibility, the last as 1 or 0. A frame goes into the
// picture string instead. A wrong value is reported under the key's own place and leaves the key's
// slots alone.
void readKeyValue(const Value& v, TimelineProperty property, TimelineKey& key, Fields& f) {
    float c[2];
    switch (property) {
        case TimelineProperty::Position:
            if (!Fields::floats(v, c, 2)) return f.fail("value", "must be [x, y]");
            key.value[0] = c[0], key.value[1] = c[1];
            return;
        case TimelineProperty::Scale:
            if (v.IsNumber() && std::isfinite(v.GetDouble())) {
                key.value[0] = key.value[1] = static_cast<float>(v.GetDouble());
                return;
            }
            if (!Fields::floats(v, c, 2)) return f.fail("value", "must be a number or [x, y]");
            key.value[0] = c[0], key.value[1] = c[1];
            return;
        case TimelineProperty::Rotation:
            if (!v.IsNumber() || !std::isfinite(v.GetDouble()))
                return f.fail("value", "must be a number of degrees");
            key.value[0] = static_cast<float>(v.GetDouble());
            return;
        case TimelineProperty::Opacity:
            if (!v.IsInt() || v.GetInt() < 0 || v.GetInt() > 255)
                return f.fail("value", "must be a whole number from 0 to 255");
            key.value[0] = static_cast<float>(v.GetInt());
            return;
        case TimelineProperty::Visible:
            if (!v.IsBool()) return f.fail("value", "must be true or false");
            key.value[0] = v.GetBool() ? 1.f : 0.f;
            return;
        case TimelineProperty::Color: {
            Color3B color;
            if (!Fields::colorValue(v, color))
                return f.fail("value", "must be [r, g, b], each 0 to 255");
            key.value[0] = color.r, key.value[1] = color.g, key.value[2] = color.b;
            return;
        }
        case TimelineProperty::Frame:
            if (!v.IsString() || !isSafeRelativeAssetPath(v.GetString()))
                return f.fail("value", "must be a frame name or picture path");
            key.picture = v.GetString();
            return;
    }
}

// Reads the node path and the property before the keys, since the property decides how each key's
// value is read and whether the node suits it. Returns that skip finish() follow a recorded
// failure, so no unknown key can slip through with a success.
void readTrack(const Value& v, const std::string& where, const LayoutNodeDesc& root,
               TimelineTrack& track, Problems& problems) {
    if (!v.IsObject()) return problems.fail(where, "must be an object");
    Fields f(v, where, problems);
    f.text("node", track.nodePath);
    // Checked here because choice() accepts an absent key silently, and the track would then
    // animate the default property.
    if (!f.has("property")) return f.fail("property", "is required");
    f.choice("property", track.property, propertyNames());
    if (!problems.ok()) return;
    std::string why;
    const LayoutNodeDesc* node = findDesc(root, track.nodePath, why);
    // The reason continues the sentence begun by the quoted path, as in: 'box/star' names no node
    // (no child 'star').
    if (!node) return f.fail("node", "'" + track.nodePath + "' " + why);
    if (track.property == TimelineProperty::Frame && node->type != LayoutNodeType::Sprite &&
        node->type != LayoutNodeType::Image)
        return f.fail("property", "\"frame\" needs a sprite or image node");

    const Value* keys = f.take("keys");
    if (!keys || !keys->IsArray() || keys->Empty())
        return f.fail("keys", "must be a non-empty array of keys");
    track.keys.resize(keys->Size());
    for (rapidjson::SizeType i = 0; i < keys->Size() && problems.ok(); ++i) {
        const std::string at = f.at("keys") + "[" + std::to_string(i) + "]";
        const Value& kv = (*keys)[i];
        if (!kv.IsObject()) return problems.fail(at, "must be an object");
        Fields kf(kv, at, problems);
        TimelineKey& key = track.keys[i];
        if (!kf.has("frame")) return kf.fail("frame", "is required");
        kf.integer("frame", key.frame, 0, 1000000);
        // Frames must rise strictly: after 10, both 10 and 5 are refused and 11 passes. The last
        // key therefore has the highest frame, which readTimeline relies on. The comparison is
        // skipped after a failure, when the frame may still be its default.
        if (i > 0 && problems.ok() && key.frame <= track.keys[i - 1].frame)
            return kf.fail("frame", "must come after the previous key's frame " +
                                        std::to_string(track.keys[i - 1].frame));
        const Value* value = kf.take("value");
        if (!value) return kf.fail("value", "is required");
        readKeyValue(*value, track.property, key, kf);
        kf.choice("ease", key.easing.kind, easingNames());
        const Easing::Kind kind = key.easing.kind;
        const bool rated =
            kind == Easing::Kind::In || kind == Easing::Kind::Out || kind == Easing::Kind::InOut;
        const bool elastic = kind == Easing::Kind::ElasticIn || kind == Easing::Kind::ElasticOut ||
                             kind == Easing::Kind::ElasticInOut;
        // Sets the default for the chosen curve before easeParam is looked at, because number()
        // leaves the preset in place when the key is absent: 2 for in, out and inOut, 0.3 for the
        // elastic curves, 0 for the others.
        key.easing.param = rated ? 2.f : elastic ? 0.3f : 0.f;
        if (kf.has("easeParam")) {
            if (!rated && !elastic)
                kf.fail("easeParam",
                        "is only for \"in\", \"out\", \"inOut\" and the elastic curves");
            // The lower bound keeps zero and negative parameters out.
            kf.number("easeParam", key.easing.param, 0.001f, 1000);
        }
        if (problems.ok()) kf.finish("a key");
    }
    if (problems.ok()) f.finish("a track");
}

// Reads the named frame ranges, then the tracks, and settles the total length last because it
// depends on both. The root is the node tree against which the tracks' paths are checked.
void readTimeline(const Value& v, const LayoutNodeDesc& root, TimelineData& out,
                  Problems& problems) {
    const std::string where = "timeline";
    if (!v.IsObject()) return problems.fail(where, "must be an object");
    Fields f(v, where, problems);
    // Stands for no duration given. The file cannot produce it, since integer() accepts nothing
    // below 0.
    int duration = -1;
    f.integer("duration", duration, 0, 1000000);

    if (const Value* animations = f.take("animations")) {
        if (!animations->IsArray()) return f.fail("animations", "must be an array");
        for (rapidjson::SizeType i = 0; i < animations->Size() && problems.ok(); ++i) {
            const std::string at = f.at("animations") + "[" + std::to_string(i) + "]";
            const Value& av = (*animations)[i];
            if (!av.IsObject()) return problems.fail(at, "must be an object");
            Fields af(av, at, problems);
            AnimationInfo info;
            af.text("name", info.name);
            if (info.name.empty()) return af.fail("name", "must be a non-empty string");
            // Compares with the animations accepted so far; a repeated name would leave open which
            // range it means.
            for (const AnimationInfo& other : out.animations)
                if (other.name == info.name)
                    return af.fail("name", "'" + info.name + "' is used twice");
            // Both are demanded here because integer() would quietly keep the defaults for a
            // missing one.
            if (!af.has("start") || !af.has("end"))
                return af.fail("start", "start and end are required");
            af.integer("start", info.start, 0, 1000000);
            af.integer("end", info.end, 0, 1000000);
            // Start and end may be equal, so an animation from 10 to 10 passes.
            if (problems.ok() && info.end < info.start)
                return af.fail("end", "comes before the start");
            if (problems.ok()) af.finish("an animation");
            out.animations.push_back(info);
        }
    }
    if (const Value* tracks = f.take("tracks")) {
        if (!tracks->IsArray()) return f.fail("tracks", "must be an array");
        out.tracks.resize(tracks->Size());
        for (rapidjson::SizeType i = 0; i < tracks->Size() && problems.ok(); ++i)
            readTrack((*tracks)[i], f.at("tracks") + "[" + std::to_string(i) + "]", root,
                      out.tracks[i], problems);
    }
    // Guards the length calculation below: after a failure a track may have no keys, and back() on
    // an empty vector is undefined.
    if (!problems.ok()) return;
    f.finish("a timeline");

    int last = 0;
    for (const AnimationInfo& a : out.animations) last = std::max(last, a.end);
    for (const TimelineTrack& t : out.tracks) last = std::max(last, t.keys.back().frame);
    // Without a duration the timeline ends at the last frame in use: an animation ending at 40 and
    // a key at 55 give 55. A stated 60 is kept, and a stated 50 is an error. With no animations
    // and no tracks the length is 0.
    if (duration < 0) {
        out.duration = last;
    } else if (duration < last) {
        f.fail("duration", std::to_string(duration) + " ends before frame " + std::to_string(last) +
                               ", which a key or an animation uses");
    } else {
        out.duration = duration;
    }
}

// 1-based line and column of a byte offset.
std::string lineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

}  // namespace

// Returns false with one message in error, either from the JSON parser with line and column or
// from the checks with the field's path. On success error is not touched.
bool parseLayout(const std::string& text, LayoutDesc& out, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = lineAndColumn(text, doc.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    Problems problems;
    if (!doc.IsObject()) {
        error = "the file must hold a JSON object";
        return false;
    }
    Fields top(doc, "file", problems);
    std::string format;
    top.text("format", format);
    // A missing format leaves the string empty and so fails here too.
    if (problems.ok() && format != kFormat)
        top.fail("format", std::string("must be \"") + kFormat + "\"");
    // Preset, so a file without a version passes as this one. The range below has equal bounds, so
    // another number is refused.
    int version = kVersion;
    top.integer("version", version, kVersion, kVersion);

    // Built aside and moved out only at the very end, so a failed parse leaves the caller's
    // description as it was.
    LayoutDesc desc;
    if (const Value* root = top.take("root")) {
        if (problems.ok()) readNode(*root, "root", 0, desc.root, problems);
    } else {
        top.fail("root", "is required");
    }
    // Runs after the root whatever their order in the file, because track paths are looked up in
    // the finished tree.
    if (const Value* timeline = top.take("timeline"); timeline && problems.ok()) {
        desc.hasTimeline = true;
        readTimeline(*timeline, desc.root, desc.timeline, problems);
    }
    if (problems.ok()) top.finish("a layout file");
    if (!problems.ok()) {
        error = problems.first;
        return false;
    }
    out = std::move(desc);
    return true;
}

}  // namespace engine
