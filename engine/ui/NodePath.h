#pragma once

#include <string>
#include <vector>

namespace engine {

class Node;

// Layout children are named; a path names a node below a root by the names
// on the way down, separated by '/' ("nodeBtnPlay/btn_play"). "" is the root
// itself. Each step takes the first direct child of that name; the children
// of a scroll view (or list view) are those of its inner container.
std::vector<std::string> splitNodePath(const std::string& path);
// Null when some step has no child of that name.
Node* findNodeByPath(Node* root, const std::string& path);
// The same for a path already split, for callers that look one up many times.
Node* findNodeBySteps(Node* root, const std::vector<std::string>& steps);

}  // namespace engine
