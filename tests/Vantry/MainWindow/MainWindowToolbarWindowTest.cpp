// The toolbar of a loaded main window over a database of the test's own: the timer button
// following the running entry, the edit-latest menu item, the filters popover and its events,
// the search field and the sidebar's remembered width.
#include "Vantry/MainWindow/DragTriggeredButton.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/SidebarViewController.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QDragEnterEvent>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolButton>

using namespace VantryDatabase;
using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;

namespace {

// The fake clock's day; every record lies before its 09:00.
const QDate today(2026, 1, 5);

// A time on the fake day in UTC, so the records do not shift with the time zone of the machine.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(today, QTime(hour, minute), Qt::UTC);
}

// The colour of the icon's opaque pixels, as the tint leaves them.
QColor tintOf(const QIcon &icon)
{
    // Edge pixels are partly transparent where the symbol is smoothed, and their colour may be
    // rounded. The first fully opaque pixel, row by row, gives the tint exactly.
    const QImage image = icon.pixmap(22, 22).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    // An icon without an opaque pixel gives an invalid colour, which matches none of the expected
    // ones.
    return {};
}

// Opens a real main window over a small database on a fake clock. Tests change the database
// through write() or drive the controls, let the window settle, and then read the widgets and the
// logged events.
class ToolbarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWindowSettings(MainAppPreferences::sharedInstance());
        resetWindowSettings(VantryLegacy::HelperPreferences::sharedInstance());
        // Installed before the database and the window are opened, so that whatever they schedule
        // runs on the fake clock.
        scheduler.install();
        wrapper = openWindowTestDatabase(QStringLiteral("toolbar-window"));
        wrapper->db().mutate([this](DatabaseMutator &m) {
            client = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, 1, QStringLiteral("#d02020"), 1.0, false,
                                     std::nullopt, {})
                         .id;
            internal = m.insertProject(std::nullopt, QStringLiteral("Internal"), std::nullopt, 2, QStringLiteral("#2060d0"), 1.0, false,
                                       std::nullopt, {})
                           .id;
            const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), std::nullopt, QStringLiteral("Editor"));
            // The two records last 30 and 45 minutes, and only the first has "Plan" in its window
            // title. The filter inserted below therefore covers exactly 30 minutes of the day.
            insertWindowActivity(m, editor, QStringLiteral("Plan.odt"), at(7), at(7, 30));
            insertWindowActivity(m, editor, QStringLiteral("Notes.txt"), at(7, 30), at(8, 15));
            m.insertFilter(QStringLiteral("Planning"),
                           StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                       {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                       {QStringLiteral("value"), QStringLiteral("Plan")}}),
                           false, {});
        });
        // Fixes the window's range to the fake day before it opens. With another range the records
        // would lie outside what the window shows.
        MainAppPreferences::sharedInstance().set(DateRangePicker::PickedDateRange::absolute(today, today).encode(),
                                                 MainWindowController::dateRangeKey);
        // Set before the window opens, so events logged during opening are recorded too. Tests
        // that care about later ones clear the list first.
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events << event; });
        openWindow();
    }
    void TearDown() override
    {
        // The controller goes first, while the database and the scheduler it works with still
        // exist. The shared references are cleared after that, before the fixture's own members
        // are destroyed.
        controller.reset();
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        VantryUI::DatabaseWrapper::clearSharedInstance();
        wrapper.reset();
        Platform::Scheduler::setShared(nullptr);
    }

    // Also used by tests that open a second window. They reset the controller first, so that the
    // old window is gone before the new one reads the preferences.
    void openWindow()
    {
        controller = std::make_unique<MainWindowController>();
        controller->setTrackerRunningCheck([] { return true; });
        controller->window()->resize(1200, 800);
        controller->window()->show();
        settle();
    }
    // Has to run after a change and before the widgets are read, as the window follows the
    // database and the scheduler with a delay.
    void settle() { settleWindow(*controller, scheduler, &wrapper->db()); }
    void write(const std::function<void(DatabaseMutator &)> &change)
    {
        // A failed assertion returns from this helper only. The test is marked as failed and
        // settle() is skipped, but the calling test goes on.
        ASSERT_TRUE(wrapper->db().mutateOrPresentError(__FILE__, __LINE__, change));
        settle();
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : events)
            names << event.name;
        return names;
    }
    // Walks the window's menus and their submenus with a stack instead of recursion and returns
    // the first item with the given action, or null if there is none. Titles are not used, since
    // validation may change them.
    std::shared_ptr<Platform::MenuItem> menuItem(const QString &action) const
    {
        std::vector<std::shared_ptr<Platform::Menu>> open{controller->windowMenus()};
        while (!open.empty()) {
            const auto menu = open.back();
            open.pop_back();
            for (const auto &item : menu->items()) {
                if (item->actionName() == action)
                    return item;
                if (item->submenu())
                    open.push_back(item->submenu());
            }
        }
        return nullptr;
    }

    Platform::FakeScheduler scheduler;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    std::unique_ptr<MainWindowController> controller;
    Identifier<Project> client;
    Identifier<Project> internal;
    // Whole events here, because the filter tests also read their attributes.
    QList<VantryLegacy::AnalyticsEvent> events;
};

// The running entry is the database's: renaming it or giving it another project anywhere
// shows on the button at once, with no word from the tracker.
TEST_F(ToolbarWindowTest, TheTimerButtonFollowsTheRunningEntryWithoutTheTracker)
{
    // Counts the tracker's notices. The updates below prove something about the database only if
    // this stays at zero.
    int trackerNotices = 0;
    QObject listener;
    Platform::DistributedNotificationCenter::defaultCenter().addObserver(
        VantryUI::OngoingTaskActivityManagerUpdatedNotification::notificationName, &listener, [&](const auto &...) { ++trackerNotices; });
    QToolButton *button = controller->startTaskActivityButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Start Timer"));

    // Kept outside the mutation because the later changes address the entry by its ID.
    std::optional<TaskActivity> running;
    write([&](DatabaseMutator &m) { running = m.startTaskActivity(QStringLiteral("Draft"), client, at(8, 30)); });
    EXPECT_EQ(button->text(), QStringLiteral("Stop 'Draft'"));
    // The Client project's #d02020, the colour given to it in SetUp.
    EXPECT_EQ(tintOf(button->icon()), QColor(0xd0, 0x20, 0x20));

    // Applied straight to the database, past the controller, as a change made elsewhere in the app
    // would be.
    write([&](DatabaseMutator &m) { TaskActivity::SetTitle(QStringLiteral("Final draft"), {running->id}).apply(m); });
    EXPECT_EQ(button->text(), QStringLiteral("Stop 'Final draft'"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Stop 'Final draft'"));
    write([&](DatabaseMutator &m) { TaskActivity::SetProjectID(internal, {running->id}).apply(m); });
    EXPECT_EQ(tintOf(button->icon()), QColor(0x20, 0x60, 0xd0)) << "tinted with the new project's colour";

    // Ending the entry in the database is enough to bring the start text back; the button is not
    // pressed.
    write([&](DatabaseMutator &m) { m.stopRunningTaskActivity(at(8, 50)); });
    EXPECT_EQ(button->text(), QStringLiteral("Start Timer"));
    EXPECT_EQ(trackerNotices, 0) << "nothing came from the tracker";
}

TEST_F(ToolbarWindowTest, TheEditLatestItemNamesTheEntryItWouldOpen)
{
    const auto item = menuItem(QStringLiteral("editLatestTaskActivity:"));
    ASSERT_TRUE(item);
    struct Case {
        const char *name;
        std::function<void(DatabaseMutator &)> change;
        bool hidden;
        QString title;
    };
    // The rows build on each other over one database and must stay in this order: the last one
    // stops the timer that the second one started.
    const Case cases[] = {
        {"no time entry at all", [](DatabaseMutator &) {}, true, QString()},
        {"a running timer", [&](DatabaseMutator &m) { m.startTaskActivity(QStringLiteral("Draft"), client, at(8)); }, false,
         QStringLiteral("Edit Running Timer…")},
        {"the timer stopped", [&](DatabaseMutator &m) { m.stopRunningTaskActivity(at(8, 40)); }, false,
         QStringLiteral("Edit Latest Time Entry…")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.change);
        // Validation does two things: it returns whether the item is enabled and updates the
        // item's title and visibility. It returns true even when it hides the item, so the two
        // have to be checked apart.
        EXPECT_TRUE(controller->validateMenuItem(*item));
        EXPECT_EQ(item->isHidden(), c.hidden);
        if (!c.hidden) {
            EXPECT_EQ(item->title(), c.title);
        }
    }
}

TEST_F(ToolbarWindowTest, TheFiltersPopoverShowsTimesAndTheChoiceIsCounted)
{
    controller->showFilters();
    settle();
    const auto &model = *controller->filterGroupingList();
    const auto header = model.headerElements();
    ASSERT_FALSE(header.empty());
    std::optional<VantryUI::GroupingListElement> planning;
    std::optional<VantryUI::GroupingListElement> all;
    // The group's children are the stored filters and one synthetic element, which stands for no
    // filtering.
    for (const auto &element : header.front().childElements()) {
        if (element.title() == QStringLiteral("Planning"))
            planning = element;
        else if (element.kind() == VantryUI::GroupingListElement::Kind::synthetic)
            all = element;
    }
    ASSERT_TRUE(planning && all);
    // 1800 seconds is the Plan.odt record from 7:00 to 7:30. With the 45 minutes of Notes.txt
    // included it would be 4500.
    EXPECT_EQ(model.duration(*planning, true), 30 * 60.0) << "the filter's share of the day's records";
    EXPECT_TRUE(events.isEmpty() || !eventNames().contains(QStringLiteral("MainWindowController.filterSelectionChanged")))
        << "the choice the window opens with is not a change";

    // Tells the list's model of a new selection directly, without a click in the popover.
    controller->filterGroupingList()->selectionDidChange({*planning});
    settle();
    ASSERT_TRUE(eventNames().contains(QStringLiteral("MainWindowController.filterSelectionChanged")));
    // The assertion above makes sure that there is such an event, so the result of the search can
    // be dereferenced.
    const auto changed = *std::find_if(events.cbegin(), events.cend(), [](const auto &event) {
        return event.name == QStringLiteral("MainWindowController.filterSelectionChanged");
    });
    EXPECT_EQ(changed.attributes.value(QStringLiteral("elementCount")).toInt(), 1);
    EXPECT_TRUE(changed.attributes.value(QStringLiteral("atLeastOneFilterSelected")).toBool());
    EXPECT_EQ(eventNames().count(QStringLiteral("MainWindowController.atLeastOneFilterSelected")), 1);

    // Leaves only events from here on, so that repeating the same choice can be seen to log no
    // change.
    events.clear();
    controller->filterGroupingList()->selectionDidChange({*planning});
    settle();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("MainWindowController.filterSelectionChanged"))) << "the same choice again";
    // Choosing the synthetic element is a change, but it counts as zero filters, so the event that
    // reports at least one filter must stay away.
    controller->filterGroupingList()->selectionDidChange({*all});
    settle();
    ASSERT_EQ(eventNames().count(QStringLiteral("MainWindowController.filterSelectionChanged")), 1);
    EXPECT_EQ(events.front().attributes.value(QStringLiteral("elementCount")).toInt(), 0);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("MainWindowController.atLeastOneFilterSelected")));
}

TEST_F(ToolbarWindowTest, AFilterDraggedOntoTheButtonOpensThePopoverAndEscapeClearsTheSearch)
{
    auto *button = qobject_cast<DragTriggeredButton *>(controller->showFiltersButton());
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->accessibleName().isEmpty());
    // Sends a drag over the middle of the button and returns whether the button accepted it. The
    // event is handled before sendEvent returns.
    const auto enter = [&](QMimeData &data) {
        QDragEnterEvent event(button->rect().center(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
        return event.isAccepted();
    };
    QMimeData text;
    text.setText(QStringLiteral("not a filter"));
    EXPECT_FALSE(enter(text));
    // The popover may not have been created yet, so the pointer is checked before its visibility.
    EXPECT_FALSE(controller->filterListPopover() && controller->filterListPopover()->isVisible());
    QMimeData filter;
    PasteboardIDWrapper::write(filter, PasteboardIDWrapper::Kind::Filter, std::vector<qint64>{1});
    // Entering with a filter opens the popover as a side effect, while the event itself stays
    // unaccepted, because the drop belongs to the list inside.
    EXPECT_FALSE(enter(filter)) << "the button never takes the drop itself";
    ASSERT_TRUE(controller->filterListPopover());
    EXPECT_TRUE(controller->filterListPopover()->isVisible());
    controller->filterListPopover()->hide();

    QLineEdit *search = controller->searchField();
    search->setText(QStringLiteral("Plan"));
    search->setFocus();
    // Qt offers a key to the focused widget as a ShortcutOverride before the key press. Events
    // sent by hand skip that step, so both are sent here in that order.
    QKeyEvent escape(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(search, &escape);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(search, &press);
    // Lets work that was queued by the key press run before the text is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(search->text().isEmpty());
}

// Where the user leaves the sidebar's divider is where the next window puts it.
TEST_F(ToolbarWindowTest, TheSidebarKeepsTheWidthTheUserGaveIt)
{
    auto *sidebar = qobject_cast<SidebarViewController *>(controller->contentViewController());
    ASSERT_TRUE(sidebar);
    auto *splitter = qobject_cast<QSplitter *>(sidebar->view());
    ASSERT_TRUE(splitter);
    const int before = sidebar->sidebarWidth();
    // Moves 40 pixels towards the middle of the range, so the drag does not run into a limit: 180
    // becomes 220, and 240 becomes 200.
    const int wanted = before < 200 ? before + 40 : before - 40;
    // A drag of the divider, as the user's pointer makes it.
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint start = handle->rect().center();
    const QPoint end = start + QPoint(wanted - before, 0);
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    // During a move no button changes, so the button is NoButton while the held buttons still
    // include the left one. Without that it would be mere hovering and not a drag.
    QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    settle();
    ASSERT_EQ(sidebar->sidebarWidth(), wanted);
    // The width has to be in the preferences already, before the window closes, since that is
    // where the next window finds it.
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(SidebarViewController::sidebarWidthKey), wanted);

    controller.reset();
    openWindow();
    auto *next = qobject_cast<SidebarViewController *>(controller->contentViewController());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->sidebarWidth(), wanted);
    EXPECT_TRUE(next->isRightSidebarCollapsed()) << "the Activities layout has no settings column";

    // A stored width outside the sidebar's limits is brought within them.
    controller.reset();
    // Written after the old controller is gone, so nothing it does on closing can replace the
    // value. The next window must cut 5000 down to the maximum.
    MainAppPreferences::sharedInstance().set(qint64(5000), SidebarViewController::sidebarWidthKey);
    openWindow();
    EXPECT_EQ(qobject_cast<SidebarViewController *>(controller->contentViewController())->sidebarWidth(),
              SidebarViewController::sidebarMaximumThickness);
}

TEST(SampleDataWindowFrame, IsCentredOnTheScreen)
{
    struct Case {
        QRect screen;
        std::optional<QRect> frame;
    };
    // Half the leftover space goes on each side, rounded down: (1920 - 1360) / 2 is 280 and (1080
    // - 765) / 2 is 157.5, so 157. Rounding goes down below zero as well, so -22.5 becomes -23.
    // The second screen adds its own left edge of 1920, and an empty screen gives no frame.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(280, 157, 1360, 765)},
        {QRect(1920, 0, 2560, 1440), QRect(1920 + 600, 337, 1360, 765)},
        // A screen smaller than the frame: it still starts where the middles meet.
        {QRect(0, 0, 1280, 720), QRect(-40, -23, 1360, 765)},
        {QRect(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindowController::sampleDataWindowFrame(c.screen), c.frame);
}

TEST(SampleDataWindowFrame, AFrameIsPulledAndShrunkOntoTheScreenBelowItsTitleBar)
{
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        const char *name;
        QRect frame;
        QRect fitted;
    };
    // The top 32 pixels are kept free for the title bar. A bottom edge at 295 + 720 = 1015 moves
    // the frame up by 15 to 280, and a right edge at 2000 moves it left to 800. A frame that is
    // too big shrinks to the full width and to 1000 - 32 = 968 in height.
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 1100, 720), QRect(100, 100, 1100, 720)},
        {"bottom off the screen moves up", QRect(2, 295, 1100, 720), QRect(2, 280, 1100, 720)},
        {"above the screen moves below the title bar", QRect(50, 0, 800, 600), QRect(50, 32, 800, 600)},
        {"right and left edges", QRect(1200, 100, 800, 600), QRect(800, 100, 800, 600)},
        {"too big shrinks", QRect(-40, -23, 1800, 1100), QRect(0, 32, 1600, 968)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindowController::frameFittedOnScreen(c.frame, screen), c.fitted) << c.name;
    // On a second screen, within that screen.
    EXPECT_EQ(MainWindowController::frameFittedOnScreen(QRect(0, 0, 800, 600), QRect(1600, 0, 1280, 1024)), QRect(1600, 32, 800, 600));
}

TEST(SampleDataWindowFrame, ANewWindowWithoutASavedFrameStartsWhollyOnTheScreen)
{
    // Also removes any saved frame, so the window has to choose its own place.
    resetWindowSettings(MainAppPreferences::sharedInstance());
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    MainWindowController controller;
    const QRect frame = controller.window()->geometry();
    const QRect available = screen->availableGeometry();
    // Describes the frame and the screen for the failure messages, as the result depends on the
    // screen the test runs on.
    const std::string where = std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x"
                              + std::to_string(frame.height()) + " on " + std::to_string(available.width()) + "x"
                              + std::to_string(available.height());
    EXPECT_TRUE(available.contains(frame.topLeft())) << where;
    // Whole, unless its content cannot be made that small (the test screen is smaller than any desktop).
    const QSize smallest = controller.window()->minimumSizeHint().expandedTo(controller.window()->minimumSize());
    // The 32 pixels are the title bar's share, as in the fitting rows above. Where the content
    // needs more room than that, only the top left corner is required to be on the screen.
    if (smallest.width() <= available.width() && smallest.height() <= available.height() - 32) {
        EXPECT_TRUE(available.contains(frame)) << where;
    }
}

} // namespace

namespace {

// Sample data opens the window at the size it was made for, in the middle of the screen; the
// user's own data leaves the window where it was.
TEST(SampleDataWindowFrame, TheWindowOverSampleDataTakesItOnceLoaded)
{
    resetWindowSettings(MainAppPreferences::sharedInstance());
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "sample data" : "own data");
        VantryUI::DatabaseWrapper::Options options;
        // Each round has its own file, so the second does not open what the first one left.
        options.path =
            QDir(VantryTest::temporaryRoot()).filePath(sample ? QStringLiteral("sample-frame.sqlite") : QStringLiteral("own-frame.sqlite"));
        options.observeExternalChanges = false;
        options.usingSampleData = sample;
        auto wrapper = VantryUI::DatabaseWrapper::open(options);
        ASSERT_TRUE(wrapper);
        {
            // The scope closes the window before the shared database is cleared at the end of the
            // round.
            MainWindowController controller;
            // Gives the window a known place before it is shown: the user's own data must keep it,
            // and sample data must replace it.
            controller.window()->setGeometry(10, 10, 900, 600);
            controller.window()->show();
            // The frame is taken once the data has loaded, so the main queue is emptied first and
            // the resulting window events are handled after it.
            Platform::DispatchQueue::main().waitUntilIdle();
            QCoreApplication::processEvents();
            // The frame is centred on the whole screen but then fitted into the available part,
            // which leaves out areas such as panels and docks.
            const QRect expected = sample ? MainWindowController::frameFittedOnScreen(
                                       *MainWindowController::sampleDataWindowFrame(screen->geometry()), screen->availableGeometry())
                                          : QRect(10, 10, 900, 600);
            EXPECT_EQ(controller.window()->size(), expected.size());
            // Within the frame's border, which the platform adds.
            const QPoint off = controller.window()->geometry().center() - expected.center();
            // The sum of both offsets is limited, so 3 pixels across and 5 down still pass. The
            // size is compared exactly above.
            EXPECT_LE(off.manhattanLength(), 8)
                << off.x() << "," << off.y() << " on " << screen->geometry().width() << "x" << screen->geometry().height();
        }
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }
}

} // namespace
