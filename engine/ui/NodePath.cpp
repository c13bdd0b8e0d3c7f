/*
 * Resolves slash-separated names to a node by walking down the tree one step at a time.
 * findNodeByPath splits and searches in one go.
 */
#include "engine/ui/NodePath.h"

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {

std::vector<std::string> splitNodePath(const std::string& path) {
    std::vector<std::string> parts;
    if (path.empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // Empty parts are kept: "a//b" gives "a", "" and "b", and a trailing slash adds a final
        // "".
        parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

Node* findNodeByPath(Node* root, const std::string& path) {
    return findNodeBySteps(root, splitNodePath(path));
}

Node* findNodeBySteps(Node* root, const std::vector<std::string>& steps) {
    Node* node = root;
    for (const std::string& name : steps) {
        if (!node) return nullptr;
        Node* next = node->getChildByName(name);
        // A scroll view's own children are tried first, then those of its inner container.
        if (!next)
            if (auto* scroll = dynamic_cast<ScrollView*>(node))
                next = scroll->getInnerContainer()->getChildByName(name);
        node = next;
    }
    return node;
}

}  // namespace engine
