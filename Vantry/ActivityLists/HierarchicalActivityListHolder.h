#pragma once

#include "Vantry/ActivityLists/ActivityListHolder.h"

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListHierarchyNode.h"

#include <functional>

namespace VantryUI {
class HierarchicalActivityHolder;
}

// The activity tree as list rows: the tree of a prepared HierarchicalActivityHolder, or a tree
// set directly. Items are the tree's nodes.
class HierarchicalActivityListHolder : public ActivityHolder {
public:
    using Node = VantryUI::ActivityListHierarchyNode;
    using TitleForSpecifier = std::function<QString(const VantryUI::DetailedGroupSpecifier &)>;

    explicit HierarchicalActivityListHolder(std::shared_ptr<VantryUI::HierarchicalActivityHolder> holder);
    // A fixed tree; setRoot() replaces it.
    HierarchicalActivityListHolder();

    void setRoot(Node::Pointer root);
    void setRecommendsExpandingAll(bool recommends) { m_recommendsExpandingAll = recommends; }
    // Row titles in place of the names the holder finds itself.
    void setTitleForSpecifier(TitleForSpecifier title) { m_title = std::move(title); }
    // The projects whose names a fixed tree shows; a prepared tree brings its own.
    void setProjects(std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects) { m_projects = std::move(projects); }
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects() const;

    Node::Pointer root() const;
    bool recommendsExpandingAll() const;
    // One value after every new tree.
    Rx::Observable<Rx::Unit> didUpdate() const;
    const std::shared_ptr<VantryUI::HierarchicalActivityHolder> &holder() const { return m_holder; }

    static const Node *node(const Item &item) { return static_cast<const Node *>(item.get()); }
    static Item item(const Node::Pointer &node) { return node; }

    std::vector<Item> children(const Item &item) const override;
    bool isItemExpandable(const Item &item) const override;
    bool writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const override;
    std::optional<ActivityListDisplayable> displayable(const Item &item) const override;
    std::optional<ActivityListDisplayable> cellDisplayable(const Item &item) const override;
    Item parent(const Item &item) const override;

    QString title(const Node &node) const;

private:
    std::shared_ptr<VantryUI::HierarchicalActivityHolder> m_holder;
    Node::Pointer m_root;
    bool m_recommendsExpandingAll = false;
    TitleForSpecifier m_title;
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> m_projects;
    Rx::PublishRelay<Rx::Unit> m_didUpdate;
};
