#include "Vantry/Dashboard/StackedDashboardItemView.h"

StackedDashboardItemView::StackedDashboardItemView(const std::vector<std::shared_ptr<Platform::ViewController>> &items, QWidget *parent)
    : DashboardStackView(Qt::Vertical, parent)
{
    for (const auto &controller : items) {
        auto card = std::make_unique<DashboardViewItem>();
        card->setFullWidth(false);
        card->setContents(DashboardSection::Item::Kind::viewController(controller));
        card->loadViewIfNeeded();
        card->update();
        m_items.push_back(std::move(card));
    }
    setSpacing(0);
    setDistribution(Distribution::fillEqually);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum); // hugs its content both ways
    for (const auto &card : m_items)
        addArrangedView(card->view(), Gravity::leading);
}

StackedDashboardItemView::~StackedDashboardItemView()
{
    // Cards go first, while their views are still ours, so each can hand its content back.
    for (auto &card : m_items) {
        QWidget *cardView = card->view();
        removeArrangedView(cardView);
        card.reset();
    }
}
