// The main window over a seeded day whose applications have desktop entries in the test's own
// data folder: the activity list's application rows, the Stats layout's pie slices and its
// per-application bars carry each application's icon, and an application the desktop does not
// know gets the generic one.
#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/ActivityListItemModel.h"
#include "Vantry/ActivityLists/ActivityListOutlineView.h"
#include "Vantry/Dashboard/AppListAndPieChartController.h"
#include "Vantry/Dashboard/PieChartViewController.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/OverviewLayout.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/ApplicationIconCache.h"

#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace VantryDatabase;
using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;

namespace {

// Seeds one fixed day with two applications, one with a desktop entry and a plain red icon on disk
// and one without, then opens the main window over it and checks which picture each view shows.
// The fixture prepares settings, files, scheduler and database before it builds the controller,
// since these reach the window through shared instances and files rather than as arguments. Both
// tests then recognise the editor's icon by its colour, in the list's model, the drawn pie and the
// bar chart's data. Changes of layout, size or chart type are followed by settle() before results
// are read.
const QDate day(2026, 1, 4);

// Takes wall-clock time on the seeded day and converts it to UTC, so at(9) is nine o'clock in
// whatever zone the test runs and stays inside the local day that the window shows.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Leaves a margin around pure red (255, 0, 0), since scaling and smoothing can shift a pixel
// slightly; a light grey such as (220, 220, 220) still fails on green and blue.
bool isRed(const QColor &color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

class ApplicationIconsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWindowSettings(MainAppPreferences::sharedInstance());
        // The editor's desktop entry and its icon, where the desktop looks for them.
        const QDir data(qEnvironmentVariable("XDG_DATA_HOME"));
        ASSERT_FALSE(data.path().isEmpty());
        ASSERT_TRUE(data.mkpath(QStringLiteral("applications")) && data.mkpath(QStringLiteral("icons/hicolor/48x48/apps")));
        // One flat colour keeps the icon's middle pixel red at whatever size it is drawn.
        QImage red(48, 48, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(data.filePath(QStringLiteral("icons/hicolor/48x48/apps/org.example.Editor.png"))));
        // The file's base name equals the application identifier seeded below, and its Icon key
        // equals the PNG's base name; these two links lead from an activity to the red picture.
        QFile entry(data.filePath(QStringLiteral("applications/org.example.Editor.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\nIcon=org.example.Editor\n");
        entry.close();
        // The cache is shared by the whole process, so it is emptied once the files are on disk
        // and before the window is built.
        Platform::ApplicationIconCache::shared().clear();

        scheduler.install();
        wrapper = openWindowTestDatabase(QStringLiteral("application-icons"));
        wrapper->db().mutate([](DatabaseMutator &m) {
            const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                QStringLiteral("Editor"));
            // This identifier has neither a path nor a desktop entry, which makes it the case for
            // the generic icon.
            const auto tool = m.applicationID(QStringLiteral("org.example.Unlisted"), std::nullopt, QStringLiteral("Unlisted Tool"));
            // The two windows meet at 11 without overlapping, so the totals are two hours and one
            // hour.
            insertWindowActivity(m, editor, QStringLiteral("Plan.odt"), at(9), at(11));
            insertWindowActivity(m, tool, QStringLiteral("Console"), at(11), at(12));
        });
        // Stored before the controller is made, so that the window opens on the seeded day and not
        // on some other range.
        MainAppPreferences::sharedInstance().set(DateRangePicker::PickedDateRange::absolute(day, day).encode(),
                                                 MainWindowController::dateRangeKey);
        controller = std::make_unique<MainWindowController>();
        controller->window()->resize(1300, 900);
        controller->window()->show();
        settle();
    }
    void TearDown() override
    {
        // The window goes first, while the database and the scheduler still exist. The shared
        // scheduler is reset too, because the fake one is a member and dies with the fixture.
        controller.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
        wrapper.reset();
        Platform::Scheduler::setShared(nullptr);
    }
    void settle() { settleWindow(*controller, scheduler); }

    Platform::FakeScheduler scheduler;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    std::unique_ptr<MainWindowController> controller;
};

// Every row of the list's details column, whatever its depth.
std::vector<QModelIndex> allDetailsCells(const ActivityListItemModel &model)
{
    const int column = model.columnForIdentifier(ActivityListController::detailsColumnIdentifier());
    std::vector<QModelIndex> cells;
    // An explicit stack replaces recursion, and the invalid index stands for the root. Taking from
    // the back visits the children of later siblings first, so the cells are not in display order
    // and a caller has to search by text.
    std::vector<QModelIndex> open{QModelIndex()};
    while (!open.empty()) {
        const QModelIndex parent = open.back();
        open.pop_back();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            cells.push_back(model.index(row, column, parent));
            // Children hang below column 0 by Qt's convention, so that index is the one to descend
            // into, although the cell collected is in the details column.
            open.push_back(model.index(row, 0, parent));
        }
    }
    return cells;
}

TEST_F(ApplicationIconsWindowTest, AnApplicationsRowShowsItsDesktopIcon)
{
    ActivityListController *list = controller->detailLayout().activeController();
    ASSERT_TRUE(list && list->outlineView());
    const ActivityListItemModel &model = list->outlineView()->itemModel();
    // Stays empty when the row is missing and also when its decoration is no icon, so one
    // assertion after the loop covers both cases.
    std::optional<QIcon> editor;
    std::optional<QIcon> unlisted;
    for (const QModelIndex &cell : allDetailsCells(model)) {
        const QString text = cell.data(Qt::DisplayRole).toString();
        const QVariant decoration = cell.data(Qt::DecorationRole);
        if (text == QStringLiteral("Editor") && decoration.canConvert<QIcon>())
            editor = decoration.value<QIcon>();
        if (text == QStringLiteral("Unlisted Tool") && decoration.canConvert<QIcon>())
            unlisted = decoration.value<QIcon>();
        if (text == QStringLiteral("Plan.odt")) {
            EXPECT_FALSE(decoration.isValid()) << "a window's row leaves the icon to its application's";
        }
    }
    ASSERT_TRUE(editor) << "no icon on the editor's row";
    const QImage drawn = editor->pixmap(16, 16).toImage();
    EXPECT_TRUE(isRed(drawn.pixelColor(8, 8))) << drawn.pixelColor(8, 8).name().toStdString();
    ASSERT_TRUE(unlisted) << "an application without an entry shows the generic icon";
    // Both icons are rendered at the same size, because image equality compares dimensions as well
    // as pixels.
    EXPECT_EQ(unlisted->pixmap(16, 16).toImage(), Platform::ApplicationIconCache::genericIcon().pixmap(16, 16).toImage());
}

TEST_F(ApplicationIconsWindowTest, ThePieSliceAndTheBarSegmentOfAnApplicationCarryItsIcon)
{
    controller->selectLayout(1);
    settle();
    auto *overview = dynamic_cast<OverviewLayout *>(controller->allLayouts()[1]);
    ASSERT_TRUE(overview);

    // The pie: the editor's slice (two thirds of the day) carries its icon at 16 points, drawn
    // in the middle of the slice.
    OverlayPieChartView *pie = overview->perAppController().pieChartController().pieChartView();
    ASSERT_TRUE(pie && pie->data());
    const auto &entries = pie->data()->entries;
    // The iterator's offset serves later as the slice number for markerPosition, so the search has
    // to run over the chart's own entries and not over a sorted or filtered copy.
    const auto slice = std::find_if(entries.cbegin(), entries.cend(),
                                    [](const PieChartEntry &e) { return e.label == QStringLiteral("Editor"); });
    ASSERT_NE(slice, entries.cend());
    ASSERT_TRUE(slice->icon && !slice->icon->isNull());
    EXPECT_EQ(slice->icon->size(), QSize(16, 16));
    pie->resize(300, 300);
    // The new size has to take effect before the grab, and the marker is asked for afterwards, so
    // that both refer to the same geometry.
    settle();
    const QImage shown = pie->grab().toImage();
    // Marker positions are in the view's logical points and the grab is in device pixels: at a
    // ratio of 2, a marker at (150, 90) is read at (300, 180).
    const QPoint middle = pie->markerPosition(int(slice - entries.cbegin())).toPoint() * shown.devicePixelRatio();
    EXPECT_TRUE(isRed(shown.pixelColor(middle))) << "the slice does not show the icon: " << shown.pixelColor(middle).name().toStdString();

    // The large chart per application: each segment's image is its application's icon.
    auto &large = overview->largeChartController();
    large.chartType().accept(LargeChartProvider::ChartType::timePerApp);
    settle();
    // Read only after the chart type has changed and settled; otherwise the data could still
    // belong to the previous type.
    const auto &data = large.chartView()->data();
    ASSERT_TRUE(data && !data->dataSets.empty());
    const auto *set = dynamic_cast<const BarChartDataSetWithImages *>(data->dataSets.front().get());
    ASSERT_TRUE(set);
    const auto label = std::find(set->stackLabels.cbegin(), set->stackLabels.cend(), QStringLiteral("Editor"));
    ASSERT_NE(label, set->stackLabels.cend());
    // Labels and images are parallel lists, so the label's position picks the image. The bound is
    // checked first because a shorter image list would be read past its end.
    const auto index = size_t(label - set->stackLabels.cbegin());
    ASSERT_LT(index, set->images.size());
    ASSERT_TRUE(set->images[index]);
    EXPECT_TRUE(isRed(set->images[index]->pixelColor(set->images[index]->width() / 2, set->images[index]->height() / 2)));
}

} // namespace
