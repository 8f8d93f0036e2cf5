#pragma once

#include "Vantry/ActivityLists/ActivityListHolder.h"

#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"

// The flat rows as list rows: the latest list of a FlatActivityHolder, or a list set directly.
// Items are the list's groups.
class FlatActivityListHolder : public ActivityHolder {
public:
    using List = VantryUI::FlatActivityHolder::ActivityList;

    explicit FlatActivityListHolder(std::shared_ptr<VantryUI::FlatActivityHolder> holder);
    // A fixed list; setList() replaces it.
    FlatActivityListHolder() = default;

    void setList(std::optional<List> list) { m_list = std::move(list); }
    std::optional<List> list() const;
    const std::shared_ptr<VantryUI::FlatActivityHolder> &holder() const { return m_holder; }

    static const VantryUI::FlatActivityGroupProtocol *group(const Item &item)
    {
        return static_cast<const VantryUI::FlatActivityGroupProtocol *>(item.get());
    }

    std::vector<Item> children(const Item &item) const override;
    bool isItemExpandable(const Item &) const override { return false; }
    bool writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const override;
    std::optional<QStringList> reportColumnIdentifiers() const override;
    std::optional<ActivityListDisplayable> displayable(const Item &item) const override;
    std::optional<ActivityListDisplayable> cellDisplayable(const Item &item) const override;
    Item parent(const Item &) const override { return {}; }

private:
    std::shared_ptr<VantryUI::FlatActivityHolder> m_holder;
    std::optional<List> m_list;
};
