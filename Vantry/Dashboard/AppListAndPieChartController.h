#pragma once

#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/Dashboard/DashboardSection.h"
#include "Vantry/Dashboard/DashboardStackView.h"
#include "Vantry/Dashboard/PieChartViewController.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace Platform {
class DispatchQueue;
}

// The Stats layout's "Applications" card: a pie of the time per application beside the list of
// applications, with a share button in the card's title row that shares the pie as an image.
class AppListAndPieChartController : public Platform::ViewController, public DashboardElement {
    Q_OBJECT
public:
    // Shares the pie chart with a message, anchored at a view (the application's sharing).
    using ChartSharer = std::function<void(PieChartView &chart, const QString &kind, const QString &message, QWidget *anchor)>;

    // The pie's limits: the first 50 applications that reach half a percent of the total get
    // slices of their own, the rest share one.
    static constexpr size_t maxPieEntries = 50;
    static constexpr double minPieFraction = 0.005;
    // The size icons are drawn at before the pie scales each to its slice (16 or 12 points).
    static constexpr int pieIconSourceSide = 32;

    explicit AppListAndPieChartController(QObject *parent = nullptr);
    ~AppListAndPieChartController() override;

    Rx::DisposeBag &disposeBag() { return m_disposeBag; }
    DashboardStackView *stackView() const { return m_stackView; }
    PieChartViewController &pieChartController() const { return *m_pieChartController; }
    const std::shared_ptr<FlatActivityListController> &appListController() const { return m_appListController; }
    QPushButton *shareButton() const { return m_shareButton; }
    void setChartSharer(ChartSharer sharer) { m_chartSharer = std::move(sharer); }

    QWidget *accessoryView() const override { return m_shareButton; }

    // Binds the pie, the list and the share button to the holder's lists. Called once.
    void configure(VantryDatabase::PotentiallyMutableDatabase &db, std::shared_ptr<VantryUI::FlatActivityHolder> holder,
                   Platform::DispatchQueue &queueForLongRunningTasks);

    // The pie of a list: an application's slice in its colour.
    static PieChartUpdate pieData(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list, VantryDatabase::Database *db);
    // Sharing needs something to share.
    static bool shareEnabled(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list) { return list && !list->empty(); }

    void shareButtonClicked();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Rx::DisposeBag m_disposeBag;
    QPointer<DashboardStackView> m_stackView;
    std::unique_ptr<PieChartViewController> m_pieChartController;
    std::shared_ptr<FlatActivityListController> m_appListController;
    QPointer<QPushButton> m_shareButton;
    ChartSharer m_chartSharer;
};
