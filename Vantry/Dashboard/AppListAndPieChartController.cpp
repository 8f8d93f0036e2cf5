/*
 * Shows one holder's activity lists as a pie and as a list of applications, side by side. The
 * constructor builds the stack view and the share button, loadView places the two child views in
 * the stack, and configure then subscribes the pie, the list and the button to the same data
 * stream. For the pie, a list goes through pieData, which adds icon and colour lookups before
 * PieChartSlices cuts it into slices. Sharing goes back to the pie's chart and shows its legend
 * just for the time of the call.
 */
#include "Vantry/Dashboard/AppListAndPieChartController.h"

#include "Vantry/ActivityLists/FlatActivityListHolder.h"
#include "Vantry/Dashboard/ChartSharing.h"

#include "Frameworks/VantryDatabase/Entities/ApplicationsHolder.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/WindowServer/ApplicationIconCache.h"
#include "Platform/Foundation/Localization.h"

#include <QChart>
#include <QEvent>
#include <QLegend>

// The stack view and the button start without a parent, since neither is placed in a window yet.
// The destructor deals with the case that they never get one.
AppListAndPieChartController::AppListAndPieChartController(QObject *parent)
    : Platform::ViewController(parent), m_pieChartController(std::make_unique<PieChartViewController>()),
      m_appListController(std::make_shared<FlatActivityListController>())
{
    m_stackView = new DashboardStackView(Qt::Horizontal);
    m_shareButton = new QPushButton;
    // Stays off until the subscription in configure sees a list with at least one entry.
    m_shareButton->setEnabled(false);
    m_shareButton->setFlat(true);
    m_shareButton->setIcon(Platform::SymbolImage::named(QStringLiteral("square.and.arrow.up")).icon());
    m_shareButton->setAccessibleName(VTR("Share", "Charts: App Chart: Accessible name of the button that shares the chart"));
    connect(m_shareButton, &QPushButton::clicked, this, &AppListAndPieChartController::shareButtonClicked);
}

// Only widgets that still have no parent are deleted here; a parented widget is deleted by its Qt
// parent. The members are QPointers, so a widget its parent has already destroyed reads as null
// and is not deleted twice.
AppListAndPieChartController::~AppListAndPieChartController()
{
    // The list's view belongs to its own controller, not to this card's widgets.
    if (m_appListController->isViewLoaded() && m_stackView)
        m_stackView->removeArrangedView(m_appListController->view());
    if (m_shareButton && !m_shareButton->parentWidget())
        delete m_shareButton.data();
    // Once loadView has passed the stack view to setView it counts as the controller's view and is
    // left alone here, even without a parent.
    if (m_stackView && !m_stackView->parentWidget() && !isViewLoaded())
        delete m_stackView.data();
}

void AppListAndPieChartController::loadView()
{
    m_stackView->setDistribution(DashboardStackView::Distribution::fill);
    QWidget *pie = m_pieChartController->view();
    QWidget *list = m_appListController->view();
    // Equal halves; a card too low for that keeps the pie no wider than high (eventFilter)
    // and gives the list the rest.
    for (QWidget *view : {pie, list}) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setHorizontalStretch(1);
        view->setSizePolicy(policy);
    }
    pie->installEventFilter(this);
    m_stackView->addArrangedView(pie);
    m_stackView->addArrangedView(list);
    setView(m_stackView);
}

// Caps the pie's width at its height whenever it is resized: a pie 300 wide and 200 high gets a
// maximum width of 200.
bool AppListAndPieChartController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_pieChartController->pieChartView()) {
        auto *pie = static_cast<QWidget *>(watched);
        // Setting the maximum can cause another resize; the comparison ends that round once the
        // cap matches the height. At height 0 the cap is 1, so the pie is not pinned to zero
        // width.
        if (pie->maximumWidth() != pie->height())
            pie->setMaximumWidth(std::max(pie->height(), 1));
    }
    return Platform::ViewController::eventFilter(watched, event);
}

// Static and free of controller state, so the subscription in configure can call it without
// holding this object. Without a database the colour lookup stays unset, while icons are still
// looked up.
PieChartUpdate AppListAndPieChartController::pieData(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list,
                                                     VantryDatabase::Database *db)
{
    PieChartSlices::ActivityLookups lookups;
    // An application's slice carries its icon, as its row in the list beside it does.
    lookups.icons = [](const VantryUI::FlatActivityGroupProtocol &group) -> QList<QImage> {
        const auto *app = dynamic_cast<const VantryUI::FlatAppActivityGroup *>(&group);
        if (!app || app->node().kind() != VantryUI::FlatAppActivityGroupingModeNodeType::Kind::application)
            return {};
        // The first activity that carries application data supplies the icon for the whole group;
        // later ones are not looked at.
        for (const auto &activity : group.activities())
            if (const auto *recorded = activity.appActivity())
                return {
                    Platform::ApplicationIconCache::shared().image(recorded->bundleIdentifier, recorded->executable, pieIconSourceSide)};
        return {};
    };
    if (db) {
        // The holder as it is when the list arrives: colours chosen later show with the next list.
        const auto applications = db->applicationsHolderRelay().value();
        // Answers nothing for an unknown application, for one without a colour and for a colour
        // string Qt cannot parse.
        lookups.applicationColor = [applications](VantryDatabase::Identifier<VantryDatabase::Application> id) -> std::optional<QColor> {
            const VantryDatabase::Application *application = applications ? applications->application(id) : nullptr;
            if (!application || !application->color)
                return std::nullopt;
            const QColor color = QColor::fromString(*application->color);
            return color.isValid() ? std::optional(color) : std::nullopt;
        };
    }
    // For a total of 36000 seconds, the fraction 0.005 puts the limit for a slice of its own at
    // 180 seconds.
    return PieChartSlices::fromActivityHolder(list, QStringLiteral("Overview.appList"), maxPieEntries, minPieFraction, lookups);
}

// The view is loaded first because the pie chart and the outline view are used further down. The
// database is kept as a plain pointer by the pie's subscription and by the list, so it must
// outlive both.
void AppListAndPieChartController::configure(VantryDatabase::PotentiallyMutableDatabase &db,
                                             std::shared_ptr<VantryUI::FlatActivityHolder> holder,
                                             Platform::DispatchQueue &queueForLongRunningTasks)
{
    loadViewIfNeeded();
    const auto data = holder->data();
    VantryDatabase::Database *database = &db;
    // The callback holds the pie controller weakly, so a list that arrives after its destruction
    // is ignored.
    QPointer<PieChartViewController> pie(m_pieChartController.get());
    data.subscribe([pie, database](const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list) {
            if (pie)
                pie->withPieChartView(pieData(list, database));
        })
        .disposed(m_pieChartController->disposeBag());

    FlatActivityListController &list = *m_appListController;
    // The database, queue, identifier and holder are set before updateContextAndReload, so that a
    // reload it starts finds them in place.
    list.db = &db;
    list.queueForLongRunningTasks = &queueForLongRunningTasks;
    list.contentIdentifier = QStringLiteral("Overview.appList");
    list.setActivityHolder(std::make_shared<FlatActivityListHolder>(holder));
    list.durationRightAligned = true;
    list.updateContextAndReload(data).disposed(list.disposeBag);
    if (list.outlineView() && list.durationColumn() >= 0)
        list.outlineView()->setColumnHidden(list.durationColumn(), true);
    // Assistive technology tells the card's list from the other lists by the card's title.
    if (list.outlineView())
        list.outlineView()->setAccessibleName(title());
    m_pieChartController->pieChartView()->setAccessibleName(
        VTR("Time per application", "Charts: App Chart: Accessible name of the pie chart of the time per application"));

    // The button is handed out through accessoryView and may be destroyed along with the widget it
    // was placed in, hence the weak pointer and the test in the callback.
    QPointer<QPushButton> share(m_shareButton);
    data.subscribe([share](const std::optional<VantryUI::FlatActivityHolder::ActivityList> &value) {
            if (share)
                share->setEnabled(shareEnabled(value));
        })
        .disposed(m_disposeBag);
}

// The click is logged even when there is no data to share; the return below comes before the
// legend is touched, so nothing has to be undone.
void AppListAndPieChartController::shareButtonClicked()
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("AppListAndPieChartController.shareButtonPressed"), {}, false);
    auto *chart = m_pieChartController->pieChartView();
    if (!chart || !chart->data())
        return;
    // The shared image names the slices in a column at its top right; the card itself has no legend.
    QLegend *legend = chart->chart()->legend();
    legend->setAlignment(Qt::AlignRight);
    legend->setMarkerShape(QLegend::MarkerShapeCircle);
    legend->show();
    const QString kind = QStringLiteral("AppListAndPieChartController.shareButtonClicked");
    const QString message = VTR("My most used apps:", "Charts: App Chart: Message shown when sharing the most used apps chart");
    // A sharer set through setChartSharer takes the place of the shared one. Either must draw its
    // image before it returns, because the legend is hidden again right after the call.
    if (m_chartSharer)
        m_chartSharer(*chart, kind, message, m_shareButton);
    else
        ChartSharing::shared().share(*chart, kind, message, m_shareButton);
    legend->hide();
    chart->notifyDataSetChanged();
    chart->overlayHandler().closePopover();
}
