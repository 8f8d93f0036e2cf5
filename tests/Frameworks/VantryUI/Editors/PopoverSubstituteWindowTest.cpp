/*
 * Checks where a window that stands in for a popover is placed, and that it and its editor
 * disappear together. The placement tests pass plain rectangles to static functions and need
 * neither a window nor a database. The fixture tests present real editors on the test database and
 * then deliver deferred deletions by hand, because no event loop runs here. The anchor provider is
 * static state, so the fixture resets it after each test.
 */
#include "EditorTestDatabase.h"

#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"

#include <QCoreApplication>
#include <QPointer>

using VantryUI::PopoverEdge;
using VantryUI::PopoverSubstituteWindow;

namespace {

// All expected coordinates below follow from these two rectangles' sizes and a gap of 4 pixels to
// the anchor.
const QRect screen(0, 0, 1920, 1080);
const QSize size(300, 200);

TEST(PopoverSubstituteWindowPlacement, BesideTheStatusItemCentredOrAtTheTopRight)
{
    struct Case {
        const char *name;
        std::optional<QRect> anchor;
        bool center;
        QRect expected;
    };
    // For the tray at x 1000, QRect's integer centre is (1000 + 1023) / 2 = 1011, and 1011 - 150
    // gives 861. Below it, y is 24 + 4 = 28; above the bottom tray it is 1056 - 4 - 200 = 852. At
    // the right edge x is limited to 1920 - 300 = 1620. Without an anchor the window keeps 8
    // pixels from the top and right edges.
    const Case cases[] = {
        {"centred", QRect(1800, 0, 24, 24), true, QRect(810, 440, 300, 200)},
        {"below a tray at the top", QRect(1000, 0, 24, 24), false, QRect(861, 28, 300, 200)},
        {"above a tray at the bottom", QRect(1000, 1056, 24, 24), false, QRect(861, 852, 300, 200)},
        {"kept on screen at the right edge", QRect(1900, 0, 20, 24), false, QRect(1620, 28, 300, 200)},
        {"no anchor: top right", std::nullopt, false, QRect(1612, 8, 300, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopoverSubstituteWindow::frameFor(size, screen, c.anchor, c.center), c.expected) << c.name;
}

TEST(PopoverSubstituteWindowPlacement, BesideARectangleOnThePreferredSideUnlessItDoesNotFit)
{
    // Beside the row, x is 500 + 100 + 4 = 604 on the right and 500 - 4 - 300 = 196 on the left,
    // with y centred at 509 - 100 = 409.
    const QRect row(500, 500, 100, 20);
    EXPECT_EQ(PopoverSubstituteWindow::frameBeside(size, screen, row, PopoverEdge::maxY), QRect(399, 524, 300, 200));
    EXPECT_EQ(PopoverSubstituteWindow::frameBeside(size, screen, row, PopoverEdge::maxX), QRect(604, 409, 300, 200));
    EXPECT_EQ(PopoverSubstituteWindow::frameBeside(size, screen, row, PopoverEdge::minX), QRect(196, 409, 300, 200));
    // Below this row the window would reach from 1024 to 1224, past the screen height of 1080, so
    // it flips to 1000 - 4 - 200 = 796.
    const QRect low(500, 1000, 100, 20);
    EXPECT_EQ(PopoverSubstituteWindow::frameBeside(size, screen, low, PopoverEdge::maxY), QRect(399, 796, 300, 200))
        << "no room below: above";
}

class PopoverSubstituteWindowTest : public EditorTestDatabase {
protected:
    void TearDown() override
    {
        // Without this reset, a provider set in one test would still place the windows of the
        // next.
        PopoverSubstituteWindow::setAnchorProvider({});
        EditorTestDatabase::TearDown();
    }
};

TEST_F(PopoverSubstituteWindowTest, TheWindowOwnsTheEditorAndClosesWhenItIsDone)
{
    for (const bool save : {true, false}) {
        // Created without a parent and never deleted here: the window takes ownership, which the
        // QPointers confirm by turning null.
        auto *editor = new VantryUI::AddOrEditTaskActivityController(*db, {false, 5});
        QPointer<VantryUI::AddOrEditTaskActivityController> watched = editor;
        editor->setStartDate(clock.now().addSecs(-600));
        editor->setEndDate(clock.now());
        editor->setSaveHandler([](const VantryUI::TaskActivityDescriptor &) {});
        QPointer<QWidget> window = VantryUI::presentEditorInPopoverSubstituteWindow(editor, true, false);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
        EXPECT_EQ(editor->hostWindow(), window.data());
        if (save)
            EXPECT_TRUE(editor->save());
        else
            editor->cancel();
        // deleteLater() only posts an event, so the objects live on until it is delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window) << save;
        EXPECT_FALSE(watched) << "the editor goes with its window";
    }
}

TEST_F(PopoverSubstituteWindowTest, TheAnchorComesFromTheStatusItemUnlessCentred)
{
    // An empty rectangle counts as no anchor at all, so it must not be taken for a status item at
    // the origin.
    PopoverSubstituteWindow::setAnchorProvider([] { return std::optional<QRect>(QRect()); });
    EXPECT_EQ(PopoverSubstituteWindow::currentAnchor(), std::nullopt) << "a tray that does not know its place";
    PopoverSubstituteWindow::setAnchorProvider([] { return std::optional<QRect>(QRect(100, 0, 24, 24)); });
    EXPECT_EQ(PopoverSubstituteWindow::currentAnchor(), QRect(100, 0, 24, 24));

    auto *editor = new VantryUI::AddOrEditTaskActivityController(*db, {false, 5});
    QPointer<QWidget> window = VantryUI::presentEditorInPopoverSubstituteWindow(editor, false, false);
    ASSERT_TRUE(window);
    EXPECT_GT(window->geometry().top(), 24) << "below the status item";
    window->close();
    // Destroys the window and its editor now, while the database the editor refers to is still
    // open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
