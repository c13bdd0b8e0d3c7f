/*
 * Keeps an ordered list of nodes and stacks them as a column inside the scroll view's inner
 * container. Changes to the list, the margin or the gravity end in doLayout, which first sizes the
 * container and then moves the items into place. The lookups by position and the scrolling methods
 * work from the items' current bounding boxes plus the content offset, so an item that changes
 * size needs a doLayout before its neighbours make room for it.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace engine {

ListView* ListView::create() {
    auto* list = new ListView();
    list->init();
    list->autorelease();
    return list;
}

ListView* ListView::create(Size viewSize) {
    ListView* list = create();
    list->setContentSize(viewSize);
    return list;
}

bool ListView::init() {
    ScrollView::init();
    setDirection(ScrollDirection::Vertical);
    return true;
}

void ListView::pushBackCustomItem(Node* item) {
    insertCustomItem(item, items_.size());
}

void ListView::insertCustomItem(Node* item, size_t index) {
    // A node that already has a parent is ignored without a message, so detach it first.
    if (!item || item->getParent()) return;
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<long>(index), item);
    // Has to come before doLayout, which drops items whose parent is not the inner container.
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    // Holds the node past the erase, because the parent check and the removal below still use it.
    RefPtr<Node> item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    // An item that other code has moved to another parent only loses its place in the list and
    // stays where it is.
    if (item->getParent() == getInnerContainer()) item->removeFromParent();
    doLayout();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    // Swapping empties items_ before any node is detached, so code that runs during a removal sees
    // an empty list and cannot disturb this loop.
    std::vector<RefPtr<Node>> items;
    items.swap(items_);
    for (RefPtr<Node>& item : items)
        if (item->getParent() == getInnerContainer()) item->removeFromParent();
    doLayout();
}

Node* ListView::getItem(size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

std::vector<Node*> ListView::getItems() const {
    std::vector<Node*> out;
    out.reserve(items_.size());
    for (const RefPtr<Node>& item : items_) out.push_back(item.get());
    return out;
}

long ListView::getIndex(const Node* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<long>(i);
    return -1;
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(ListGravity gravity) {
    gravity_ = gravity;
    doLayout();
}

// Works from the top down. With heights 30 and 50, a margin of 10 and a view 200 high, the column
// is 90 but the container is 200, so the first item spans 170 to 200 and the second 110 to 160.
void ListView::doLayout() {
    Node* inner = getInnerContainer();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [inner](const RefPtr<Node>& n) { return n->getParent() != inner; }),
                 items_.end());
    float column = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        column += items_[i]->getBoundingBox().size.height + (i > 0 ? margin_ : 0);
    setInnerContainerSize({getContentSize().width, column});
    // Read back rather than reused, since the container is widened or heightened to at least the
    // view; a short column then starts at the view's top.
    const Size size = getInnerContainerSize();
    float top = size.height;
    for (RefPtr<Node>& item : items_) {
        const Rect box = item->getBoundingBox();
        float dx = 0;
        switch (gravity_) {
            case ListGravity::Left:
                dx = -box.minX();
                break;
            case ListGravity::Center:
                dx = size.width / 2 - box.midX();
                break;
            case ListGravity::Right:
                dx = size.width - box.maxX();
                break;
        }
        // Shifting by the gap between the box and its target makes the result independent of the
        // item's anchor point.
        item->setPosition(item->getPosition() + Vec2(dx, top - box.maxY()));
        top -= box.size.height + margin_;
    }
}

Rect ListView::getItemRectInView(size_t index) const {
    if (index >= items_.size()) return {};
    Rect box = items_[index]->getBoundingBox();
    box.origin += getContentOffset();
    return box;
}

// Solves offset + point = view height * viewRatio. For an item from 300 to 350 in a view 200 high,
// ratios of 1 give 200 - 350 = -150. The index is not checked here, so callers do that first.
Vec2 ListView::offsetForItem(size_t index, float viewRatio, float itemRatio) const {
    const Rect box = items_[index]->getBoundingBox();
    const float point = box.minY() + box.size.height * itemRatio;
    return {getContentOffset().x, getContentSize().height * viewRatio - point};
}

void ListView::jumpToItem(size_t index, float viewRatio, float itemRatio) {
    if (index >= items_.size()) return;
    const Vec2 to = offsetForItem(index, viewRatio, itemRatio);
    // setContentOffset accepts values outside the range, so the clamp is done here; scrollToItem
    // leaves it to scrollToOffset.
    const Vec2 lo = getMinOffset(), hi = getMaxOffset();
    setContentOffset({std::clamp(to.x, lo.x, hi.x), std::clamp(to.y, lo.y, hi.y)});
}

void ListView::scrollToItem(size_t index, float seconds, float viewRatio, float itemRatio) {
    if (index >= items_.size()) return;
    scrollToOffset(offsetForItem(index, viewRatio, itemRatio), seconds);
}

std::vector<Node*> ListView::getVisibleItems() const {
    std::vector<Node*> out;
    const float height = getContentSize().height;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect r = getItemRectInView(i);
        // Both comparisons are strict, so an item that merely touches an edge of the view does not
        // count.
        if (r.maxY() > 0 && r.minY() < height) out.push_back(items_[i].get());
    }
    return out;
}

Node* ListView::getTopmostItemInView() const {
    std::vector<Node*> visible = getVisibleItems();
    return visible.empty() ? nullptr : visible.front();
}

Node* ListView::getBottommostItemInView() const {
    std::vector<Node*> visible = getVisibleItems();
    return visible.empty() ? nullptr : visible.back();
}

Node* ListView::getCenterItemInView() const {
    const float centre = getContentSize().height / 2;
    Node* best = nullptr;
    float bestDistance = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect r = getItemRectInView(i);
        // The distance is 0 when the centre lies within the item, otherwise the gap to its nearer
        // edge.
        const float distance = centre < r.minY()   ? r.minY() - centre
                               : centre > r.maxY() ? centre - r.maxY()
                                                   : 0;
        // On a tie the earlier item wins, and the result is null only for an empty list.
        if (!best || distance < bestDistance) {
            best = items_[i].get();
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace engine
