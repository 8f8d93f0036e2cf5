#pragma once

#include "Vantry/Dashboard/DashboardStackView.h"
#include "Vantry/Dashboard/DashboardViewItem.h"

#include <memory>
#include <vector>

// A column of dashboard cards outside the grid, one per controller, sharing the height equally.
class StackedDashboardItemView : public DashboardStackView {
    Q_OBJECT
public:
    explicit StackedDashboardItemView(const std::vector<std::shared_ptr<Platform::ViewController>> &items, QWidget *parent = nullptr);
    ~StackedDashboardItemView() override;

    const std::vector<std::unique_ptr<DashboardViewItem>> &items() const { return m_items; }

private:
    std::vector<std::unique_ptr<DashboardViewItem>> m_items;
};
