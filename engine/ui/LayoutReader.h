#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"

#include <string>

namespace engine {

struct LayoutDesc;

// What one read of a layout file gives: its node tree and its timeline (not
// yet run on the tree).
struct Layout {
    RefPtr<Node> root;
    RefPtr<Timeline> timeline;
};

// Loads UI layout files (our JSON format, docs/formats.md "Layout files", at
// the ".csb" paths the game names) through the engine's files. Results are
// never null: a missing file gives an empty node (or an empty timeline) and
// one log line naming the file; a malformed one the same, the line also
// saying where in the file the problem is. Pictures, fonts and nested layout
// files named inside are asset paths; a missing one is logged by whatever
// loads it and leaves the rest of the layout standing.
class LayoutReader {
public:
    // Nested layout files may go this deep (a file that includes itself stops here).
    static constexpr int kMaxNesting = 8;

    // The node tree, autoreleased. Nested layout nodes run their own file's
    // timeline under their tag (see Timeline::attachedTo).
    static Node* load(const std::string& path);
    // The file's timeline, autoreleased and not playing; run it on the node
    // tree of the same file.
    static Timeline* loadTimeline(const std::string& path);
    // Both from one read of the file.
    static Layout loadWithTimeline(const std::string& path);
    // From text already read; `name` stands for the file in log lines.
    static Layout loadFromText(const std::string& text, const std::string& name);

    // Builds the nodes of a checked description (tools, tests).
    static Node* build(const LayoutDesc& desc);
};

}  // namespace engine
