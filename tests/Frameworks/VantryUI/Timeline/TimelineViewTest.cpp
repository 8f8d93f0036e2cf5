// The painted timeline: where ranges go in both orientations and at several zoom levels, what a
// click, a drag and the keys select, zooming, and the colours that land on screen.
#include "TimelineFixtures.h"

#include "Frameworks/VantryUI/Timeline/TimelineView.h"
#include "Frameworks/VantryUI/Timeline/TimelinePalette.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace TimelineFixtures;

namespace {

constexpr int viewportLength = 1224; // 1200 points for the day at the widest zoom: 50 per hour

struct ViewFixture {
    Platform::FakeScheduler scheduler{at(15)};
    TimelineView view;
    TimelineContainerView *container = view.timelineContainer();

    explicit ViewFixture(TimelineOrientation orientation, TimelineRowBuilder::Input input = fixtureDay())
    {
        scheduler.install();
        view.setOrientation(orientation);
        input.orientation = orientation;
        container->setTimeZone(QTimeZone::utc());
        if (orientation == TimelineOrientation::horizontal)
            view.resize(viewportLength, 140);
        else
            view.resize(180, viewportLength);
        view.show();
        container->setTimeline(std::make_shared<const PreparedTimeline>(TimelineRowBuilder::build(input)));
    }
    ~ViewFixture() { Platform::Scheduler::setShared(nullptr); }

    void zoomTo(double scale)
    {
        while (container->zoomScale() < scale - 1e-9)
            container->zoomIn();
    }
    // A point of the container in (time, across) terms.
    QPoint point(double primary, double cross) const
    {
        return view.orientation() == TimelineOrientation::horizontal ? QPoint(int(primary), int(cross)) : QPoint(int(cross), int(primary));
    }
};

QRectF oriented(TimelineOrientation orientation, double primary, double cross, double length, double thickness)
{
    return orientation == TimelineOrientation::horizontal ? QRectF(primary, cross, length, thickness)
                                                          : QRectF(cross, primary, thickness, length);
}

struct OrientationCase {
    const char *name;
    TimelineOrientation orientation;
    double header;          // the labels before the rows
    double taskRow, appRow; // the two rows' dimensions (one lane each)
};

const OrientationCase orientations[] = {
    {"horizontal", TimelineOrientation::horizontal, 22, 26 + 8, 18 + 8},
    {"vertical", TimelineOrientation::vertical, 30, 28 + 8, 28 + 8},
};

const double zoomScales[] = {1, 2, 8};

} // namespace

TEST(TimelineViewTest, RangesHaveTheirPlaceInBothOrientationsAtEveryZoom)
{
    for (const auto &o : orientations)
        for (double scale : zoomScales) {
            ViewFixture f(o.orientation);
            f.zoomTo(scale);
            ASSERT_DOUBLE_EQ(f.container->zoomScale(), scale) << o.name;
            const double hour = 50 * scale;
            const std::string name = std::string(o.name) + " at zoom " + std::to_string(scale);
            struct Case {
                const char *what;
                DateRange range;
                std::optional<int> index;
                std::optional<QRectF> expected;
            };
            const Case cases[] = {
                {"an hour across all rows", DateRange(at(9), at(10)), std::nullopt,
                 oriented(o.orientation, 12 + 9 * hour, o.header, hour, o.taskRow + o.appRow)},
                {"the time entries' row", DateRange(at(9), at(10)), 0, oriented(o.orientation, 12 + 9 * hour, o.header, hour, o.taskRow)},
                {"the app activities' row", DateRange(at(9), at(10)), 1,
                 oriented(o.orientation, 12 + 9 * hour, o.header + o.taskRow, hour, o.appRow)},
                {"clipped at the day's end", DateRange(at(23), at(25)), std::nullopt,
                 oriented(o.orientation, 12 + 23 * hour, o.header, hour, o.taskRow + o.appRow)},
                {"an instant has no length but a place", DateRange(at(12), at(12)), 0,
                 oriented(o.orientation, 12 + 12 * hour, o.header, 0, o.taskRow)},
                {"the next day", DateRange(at(25), at(26)), std::nullopt, std::nullopt},
                {"a row that does not exist", DateRange(at(9), at(10)), 2, std::nullopt},
            };
            for (const auto &c : cases) {
                const auto r = f.container->rect(c.range, c.index);
                ASSERT_EQ(r.has_value(), c.expected.has_value()) << name << ": " << c.what;
                if (!r)
                    continue;
                EXPECT_NEAR(r->x(), c.expected->x(), 1e-6) << name << ": " << c.what;
                EXPECT_NEAR(r->y(), c.expected->y(), 1e-6) << name << ": " << c.what;
                EXPECT_NEAR(r->width(), c.expected->width(), 1e-6) << name << ": " << c.what;
                EXPECT_NEAR(r->height(), c.expected->height(), 1e-6) << name << ": " << c.what;
            }
        }
}

TEST(TimelineViewTest, AClickSelectsOneElementAndADragSelectsAStretch)
{
    for (const auto &o : orientations)
        for (double scale : zoomScales) {
            ViewFixture f(o.orientation);
            f.zoomTo(scale);
            const std::string name = std::string(o.name) + " at zoom " + std::to_string(scale);
            const double hour = 50 * scale;
            QSignalSpy spy(f.container, &TimelineContainerView::selectionChanged);

            // The "News" activity, 9:30 to 10:00 in the app row.
            const QPoint news = f.point(12 + 9.75 * hour, o.header + o.taskRow + o.appRow / 2);
            QTest::mouseClick(f.container, Qt::LeftButton, {}, news);
            ASSERT_TRUE(f.view.selectionRange()) << name;
            EXPECT_EQ(*f.view.selectionRange(), DateRange(at(9, 30), at(10))) << name;
            ASSERT_EQ(spy.count(), 1) << name;
            EXPECT_TRUE(spy.last().at(1).toBool()) << name << ": a single element";

            // A drag across the empty afternoon of the time entries' row, backwards.
            const QPoint from = f.point(12 + 13.5 * hour, o.header + o.taskRow / 2);
            const QPoint to = f.point(12 + 13 * hour, o.header + o.taskRow / 2);
            QTest::mousePress(f.container, Qt::LeftButton, {}, from);
            QTest::mouseMove(f.container, f.point(12 + 13.25 * hour, o.header + o.taskRow / 2));
            QTest::mouseMove(f.container, to);
            QTest::mouseRelease(f.container, Qt::LeftButton, {}, to);
            ASSERT_TRUE(f.view.selectionRange()) << name;
            EXPECT_EQ(*f.view.selectionRange(), DateRange(at(13), at(13, 30))) << name;
            EXPECT_FALSE(spy.last().at(1).toBool()) << name << ": a stretch";
            auto *offer = f.container->findChild<QToolButton *>(QStringLiteral("timelineAddTimeEntry"));
            ASSERT_TRUE(offer);
            EXPECT_TRUE(offer->isVisible()) << name << ": adding a time entry there is offered";

            // A click on nothing clears it.
            QTest::mouseClick(f.container, Qt::LeftButton, {}, f.point(12 + 20 * hour, o.header + o.taskRow / 2));
            EXPECT_FALSE(f.view.selectionRange()) << name;
            EXPECT_FALSE(offer->isVisible()) << name;
        }
}

TEST(TimelineViewTest, KeysMoveTheSelectionBetweenElementsAndEscapeClearsIt)
{
    for (const auto &o : orientations) {
        ViewFixture f(o.orientation);
        f.container->setFocus();
        const bool horizontal = o.orientation == TimelineOrientation::horizontal;
        const Qt::Key next = horizontal ? Qt::Key_Right : Qt::Key_Down;
        const Qt::Key previous = horizontal ? Qt::Key_Left : Qt::Key_Up;
        const Qt::Key nextRow = horizontal ? Qt::Key_Down : Qt::Key_Right;
        QTest::keyClick(f.container, next);
        EXPECT_EQ(*f.view.selectionRange(), DateRange(at(9), at(11))) << o.name << ": the first time entry";
        QTest::keyClick(f.container, next);
        EXPECT_EQ(*f.view.selectionRange(), DateRange(at(14), at(15))) << o.name << ": the running timer, up to now";
        QTest::keyClick(f.container, next);
        EXPECT_EQ(*f.view.selectionRange(), DateRange(at(14), at(15))) << o.name << ": stays at the last";
        QTest::keyClick(f.container, previous);
        EXPECT_EQ(*f.view.selectionRange(), DateRange(at(9), at(11))) << o.name;
        QTest::keyClick(f.container, nextRow);
        EXPECT_EQ(*f.view.selectionRange(), DateRange(at(9), at(9, 30))) << o.name << ": the app activity where the entry starts";
        QTest::keyClick(f.container, Qt::Key_Escape);
        EXPECT_FALSE(f.view.selectionRange()) << o.name;
    }
}

TEST(TimelineViewTest, ZoomStaysWithinTheDayAndKeepsTheInstantUnderThePointer)
{
    ViewFixture f(TimelineOrientation::horizontal);
    EXPECT_FALSE(f.view.zoomOutAvailable()) << "the widest zoom shows the whole day";
    EXPECT_TRUE(f.view.zoomInAvailable());
    EXPECT_FALSE(f.view.needsPrimaryScroller());

    // Anchored at 300 points into the view: the instant there stays there.
    const qint64 before = f.container->geometryNow().timeAt(f.view.primaryScrollBar()->value() + 300);
    f.container->zoom(4, 300);
    const qint64 after = f.container->geometryNow().timeAt(f.view.primaryScrollBar()->value() + 300);
    EXPECT_NEAR(double(after - before), 0, 1000.0 / (4 * 50.0 / 3600) + 1) << "within a point";
    EXPECT_TRUE(f.view.needsPrimaryScroller());
    EXPECT_TRUE(f.view.zoomOutAvailable());

    QSignalSpy zoomed(f.container, &TimelineContainerView::zoomChanged);
    while (f.view.zoomInAvailable())
        f.container->zoomIn();
    EXPECT_DOUBLE_EQ(f.container->geometryNow().pixelsPerSecond, TimelineContainerView::maximumPixelsPerSecond);
    const int steps = int(zoomed.count());
    EXPECT_EQ(steps, 5) << "4 × 2⁴ = 64, then the limit of 72";
    while (f.view.zoomOutAvailable())
        f.container->zoomOut();
    EXPECT_DOUBLE_EQ(f.container->zoomScale(), 1);

    // Ctrl and the wheel zoom at the pointer; the plain wheel moves along time.
    QWheelEvent in(QPointF(300, 50), f.container->mapToGlobal(QPointF(300, 50)), {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.container, &in);
    EXPECT_DOUBLE_EQ(f.container->zoomScale(), 2);
    const int value = f.view.primaryScrollBar()->value();
    QWheelEvent scroll(QPointF(300, 50), f.container->mapToGlobal(QPointF(300, 50)), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.container, &scroll);
    EXPECT_EQ(f.view.primaryScrollBar()->value(), value + 120);
    EXPECT_TRUE(f.view.userHasScrolledManually());
}

TEST(TimelineViewTest, TheGrabShowsEachElementsColourWhereItsTimesPutIt)
{
    for (const auto &o : orientations) {
        ViewFixture f(o.orientation);
        f.container->setHoverEnabled(false);
        const QImage image = f.container->grab().toImage();
        const auto colourAt = [&](double hours, double cross) {
            const QPoint p = f.point(12 + hours * 50, cross);
            return QColor(image.pixel(p));
        };
        // Near the lanes' edges, clear of the titles written inside long elements.
        const double tasksMiddle = o.header + 4 + 2;
        const double appsMiddle = o.header + o.taskRow + 4 + 2;
        const QColor blue(QStringLiteral("#2040d0"));
        const QColor red(QStringLiteral("#d02020"));
        const TimelinePalette palette = TimelinePalette::from(f.container->palette());
        struct Case {
            const char *what;
            double hours;
            double cross;
            QColor expected;
        };
        const Case cases[] = {
            {"the entry of the blue project, 9 to 11", 10, tasksMiddle, blue},
            {"before it, nothing", 8.5, tasksMiddle, palette.background},
            {"the running timer grew up to now (15:00)", 14.9, tasksMiddle, palette.taskActivity},
            {"and no further", 15.2, tasksMiddle, palette.background},
            {"the red project's report writing, merged across the morning", 9.2, appsMiddle, red},
            {"the second stretch of it", 10.9, appsMiddle, red},
            {"after the last activity, the row's own background", 12.3, appsMiddle, palette.rowBackground},
        };
        for (const auto &c : cases)
            EXPECT_EQ(colourAt(c.hours, c.cross).name(), c.expected.name()) << o.name << ": " << c.what;
        // The news between them has its application's colour, neither red nor the background.
        const QColor news = colourAt(9.75, appsMiddle);
        EXPECT_NE(news.name(), red.name()) << o.name;
        EXPECT_NE(news.name(), palette.rowBackground.name()) << o.name;

        // An hour later the timer has grown, and the current-time line has moved with it.
        f.scheduler.advance(std::chrono::hours(1));
        const QImage later = f.container->grab().toImage();
        EXPECT_EQ(QColor(later.pixel(f.point(12 + 15.5 * 50, tasksMiddle))).name(), palette.taskActivity.name()) << o.name;
        EXPECT_EQ(QColor(later.pixel(f.point(12 + 16 * 50, o.header + o.taskRow + o.appRow - 2))).name(), palette.currentTime.name())
            << o.name;
    }
}

TEST(TimelineViewTest, HoverTellsTitleApplicationPathAndTimes)
{
    ViewFixture f(TimelineOrientation::horizontal);
    const auto hit = f.container->elementAt(QPointF(12 + 9.2 * 50, 22 + 34 + 13));
    ASSERT_TRUE(hit);
    EXPECT_EQ(f.container->toolTip(*hit),
              QStringLiteral("Report.odt\nWriter\n/home/ann/Report.odt\n")
                  + timelineTimesDescription(at(9).toMSecsSinceEpoch(), at(9, 30).toMSecsSinceEpoch(), QTimeZone::utc()));
    const auto timer = f.container->elementAt(QPointF(12 + 14.5 * 50, 22 + 17));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(f.container->toolTip(*timer).startsWith(QStringLiteral("Call\n")));
    EXPECT_FALSE(f.container->elementAt(QPointF(12 + 14.5 * 50, 10))) << "the header holds no element";
}

TEST(TimelineViewTest, EveryElementIsAnAccessibleChildWithItsTitleAndTimes)
{
    ViewFixture f(TimelineOrientation::horizontal);
    QAccessibleInterface *timeline = QAccessible::queryAccessibleInterface(f.container);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->text(QAccessible::Name), QStringLiteral("Timeline"));
    std::vector<std::pair<QString, QString>> children;
    for (int i = 0; i < timeline->childCount(); ++i) {
        QAccessibleInterface *child = timeline->child(i);
        if (!child || child->role() != QAccessible::ListItem)
            continue;
        EXPECT_EQ(child->parent(), timeline);
        EXPECT_EQ(timeline->indexOfChild(child), i);
        children.emplace_back(child->text(QAccessible::Name), child->text(QAccessible::Description));
    }
    const auto times = [](int h0, int m0, int h1, int m1) {
        return timelineTimesDescription(at(h0, m0).toMSecsSinceEpoch(), at(h1, m1).toMSecsSinceEpoch(), QTimeZone::utc());
    };
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Write report"), times(9, 0, 11, 0)},
        {QStringLiteral("Call"), times(14, 0, 15, 0)},
        {QStringLiteral("Report.odt"), times(9, 0, 9, 30) + QStringLiteral(", Writer")},
        {QStringLiteral("News"), times(9, 30, 10, 0) + QStringLiteral(", Browser")},
        {QStringLiteral("Report.odt"), times(10, 0, 11, 0) + QStringLiteral(", Writer")},
    };
    EXPECT_EQ(children, expected);
}
