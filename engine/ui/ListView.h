#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"

#include <vector>

namespace engine {

// Where items stand across a vertical list.
enum class ListGravity { Left, Center, Right };

// A vertical scroll view whose inner container holds a column of items, the
// first at the top, `itemsMargin` apart; the container is as tall as the
// column (at least the view). Items are any nodes; their bounding boxes
// (scale included) are what is stacked. Children of a list view in a layout
// file are its items, in file order.
class ListView : public ScrollView {
public:
    static ListView* create();
    static ListView* create(Size viewSize);
    bool init() override;

    void pushBackCustomItem(Node* item);
    // At `index` (clamped to the end).
    void insertCustomItem(Node* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // Null past the end.
    Node* getItem(size_t index) const;
    std::vector<Node*> getItems() const;
    size_t getItemCount() const { return items_.size(); }
    // -1 when the node is not an item.
    long getIndex(const Node* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(ListGravity gravity);
    ListGravity getGravity() const { return gravity_; }
    // Places the items again (after one changed its size or scale). Items
    // taken out of the container by other code are dropped from the list.
    void doLayout();

    // Puts the point at `itemRatio` of the item's height (0 its bottom, 1 its
    // top) at `viewRatio` of the view's height, as near as the range allows.
    void jumpToItem(size_t index, float viewRatio = 1.f, float itemRatio = 1.f);
    void scrollToItem(size_t index, float seconds, float viewRatio = 1.f, float itemRatio = 1.f);
    // An item's rectangle in the view's space (0, 0 the view's bottom-left).
    Rect getItemRectInView(size_t index) const;

    // Items that overlap the view, top first.
    std::vector<Node*> getVisibleItems() const;
    // The first and last items that overlap the view (null for none).
    Node* getTopmostItemInView() const;
    Node* getBottommostItemInView() const;
    // The item at the view's vertical centre, or the nearest one.
    Node* getCenterItemInView() const;

protected:
    ListView() = default;

private:
    Vec2 offsetForItem(size_t index, float viewRatio, float itemRatio) const;

    std::vector<RefPtr<Node>> items_;
    float margin_ = 0;
    ListGravity gravity_ = ListGravity::Center;
};

}  // namespace engine
