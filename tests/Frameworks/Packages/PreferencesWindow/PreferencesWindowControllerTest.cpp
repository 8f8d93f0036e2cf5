// The toolbar window of panes: items from the panes' identity, selection, centring and undo.
#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowDelegate.h"
#include "Frameworks/Packages/PreferencesWindow/UndoManaging.h"

#include "Platform/AppKit/ViewController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

using PreferencesWindow::PreferencesWindowController;

namespace {

// Combines the two roles the window needs: a view controller supplies the content, and the
// PreferencePane side supplies the identity of the toolbar item.
class Pane final : public Platform::ViewController, public PreferencesWindow::PreferencePane {
public:
    Pane(QString identifier, QString title, QString symbol = {})
        : m_identifier(std::move(identifier)), m_title(std::move(title)), m_symbol(std::move(symbol))
    {
    }
    QString preferenceIdentifier() const override { return m_identifier; }
    QString preferenceTitle() const override { return m_title; }
    Platform::SymbolImage preferenceIcon() const override
    {
        // A pane without a symbol returns a default-constructed image, which is expected to end up
        // as a null icon on its toolbar item.
        return m_symbol.isEmpty() ? Platform::SymbolImage() : Platform::SymbolImage::named(m_symbol);
    }

private:
    QString m_identifier, m_title, m_symbol;
};

// Stands in for an undo stack with two counters. Each undo moves one step from steps to undone and
// each redo moves it back. Neither checks its counter, so a caller that ignores canUndo() would
// drive steps below zero and be noticed.
class CountingUndo final : public PreferencesWindow::UndoManaging {
public:
    bool canUndo() const override { return steps > 0; }
    bool canRedo() const override { return undone > 0; }
    QString undoActionName() const override { return {}; }
    QString redoActionName() const override { return {}; }
    bool undo() override
    {
        --steps;
        ++undone;
        return true;
    }
    bool redo() override
    {
        ++steps;
        --undone;
        return true;
    }
    int steps = 0;
    int undone = 0;
};

// Counts how often it is asked for an undo manager. The answer can be changed between requests,
// and a null answer means there is none.
class Delegate final : public PreferencesWindow::PreferencesWindowDelegate {
public:
    PreferencesWindow::UndoManaging *windowWillReturnUndoManager(PreferencesWindowController &) override
    {
        ++asked;
        return undo;
    }
    PreferencesWindow::UndoManaging *undo = nullptr;
    int asked = 0;
};

class PreferencesWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        general = std::make_unique<Pane>(QStringLiteral("app.general"), QStringLiteral("General"), QStringLiteral("gearshape"));
        advanced = std::make_unique<Pane>(QStringLiteral("app.advanced"), QStringLiteral("Advanced"));
        controller = std::make_unique<PreferencesWindowController>();
    }
    void TearDown() override
    {
        // The window goes before the panes, as it would in the program.
        controller.reset();
    }

    // Spacers are toolbar actions too; only pane items are checkable, which is how they are told
    // apart. The toolbar's order is kept.
    QList<QAction *> itemActions() const
    {
        QList<QAction *> items;
        for (QAction *action : controller->toolbar()->actions())
            if (action->isCheckable())
                items << action;
        return items;
    }

    // The fixture owns the panes and passes raw pointers to the controller, so a pane has to live
    // as long as the controller uses it.
    std::unique_ptr<Pane> general;
    std::unique_ptr<Pane> advanced;
    std::unique_ptr<PreferencesWindowController> controller;
};

TEST_F(PreferencesWindowControllerTest, OneToolbarItemPerPaneInOrder)
{
    // A plain view controller with no PreferencePane side. Placed between two panes, it shows that
    // it is left out without disturbing their order.
    Platform::ViewController notAPane;
    controller->setViewControllers({general.get(), &notAPane, advanced.get()});
    EXPECT_EQ(controller->viewControllers(), (QList<Platform::ViewController *>{general.get(), advanced.get()}));
    EXPECT_EQ(controller->toolbarItemIdentifiers(), (QStringList{QStringLiteral("app.general"), QStringLiteral("app.advanced")}));
    const QList<QAction *> items = itemActions();
    // Fatal, because the indexed accesses below need both items.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("General"));
    EXPECT_FALSE(items.at(0)->icon().isNull());
    EXPECT_TRUE(items.at(1)->icon().isNull());
}

TEST_F(PreferencesWindowControllerTest, ShowingSelectsTheFirstPaneOnce)
{
    controller->setViewControllers({general.get(), advanced.get()});
    controller->showPreferencesWindow();
    EXPECT_EQ(controller->currentViewController(), general.get());
    EXPECT_EQ(controller->selectedToolbarItemIdentifier(), QStringLiteral("app.general"));
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("General"));

    // Moves away from the default first, so that a second show which selected the first pane again
    // would be caught.
    controller->selectViewController(advanced.get(), false);
    controller->showPreferencesWindow();
    EXPECT_EQ(controller->currentViewController(), advanced.get());
    auto *stack = controller->window()->findChild<QStackedWidget *>();
    ASSERT_NE(stack, nullptr);
    // The stack holds the pane's own view directly, not a wrapper around it.
    EXPECT_EQ(stack->currentWidget(), advanced->view());
}

TEST_F(PreferencesWindowControllerTest, ClickingAnItemShowsItsPane)
{
    controller->setViewControllers({general.get(), advanced.get()});
    controller->showPreferencesWindow();
    // Triggering the action takes the same path as a click on its toolbar button.
    itemActions().at(1)->trigger();
    EXPECT_EQ(controller->currentViewController(), advanced.get());
    EXPECT_EQ(controller->selectedToolbarItemIdentifier(), QStringLiteral("app.advanced"));
}

TEST_F(PreferencesWindowControllerTest, TheHighlightCanBeSetOrClearedWithoutChangingThePane)
{
    controller->setViewControllers({general.get(), advanced.get()});
    controller->showPreferencesWindow();
    controller->setSelectedToolbarItemIdentifier(QStringLiteral("app.advanced"));
    EXPECT_EQ(controller->selectedToolbarItemIdentifier(), QStringLiteral("app.advanced"));
    EXPECT_EQ(controller->currentViewController(), general.get());
    controller->setSelectedToolbarItemIdentifier(std::nullopt);
    EXPECT_EQ(controller->selectedToolbarItemIdentifier(), std::nullopt);
    // An identifier that belongs to no pane is not stored: the selection still reads as empty.
    controller->setSelectedToolbarItemIdentifier(QStringLiteral("app.unknown"));
    EXPECT_EQ(controller->selectedToolbarItemIdentifier(), std::nullopt);
}

TEST_F(PreferencesWindowControllerTest, ForeignControllersAreNotSelected)
{
    // This is a complete pane, but it is not among those given to the controller, so asking for it
    // leaves the current pane in place.
    Pane stranger(QStringLiteral("app.stranger"), QStringLiteral("Stranger"));
    controller->setViewControllers({general.get()});
    controller->showPreferencesWindow();
    controller->selectViewController(&stranger, false);
    EXPECT_EQ(controller->currentViewController(), general.get());
}

TEST_F(PreferencesWindowControllerTest, CentringPutsSpacersAroundTheItems)
{
    controller->setViewControllers({general.get()});
    EXPECT_TRUE(controller->centersToolbarItems());
    // One item with a spacer on either side makes three actions; without centring, only the item
    // remains.
    EXPECT_EQ(controller->toolbar()->actions().size(), 3);
    controller->setCentersToolbarItems(false);
    EXPECT_EQ(controller->toolbar()->actions().size(), 1);
}

TEST_F(PreferencesWindowControllerTest, UndoAndRedoAskTheDelegateEachTime)
{
    controller->setViewControllers({general.get()});
    controller->showPreferencesWindow();
    // With no delegate set, triggering undo must do nothing, and there is no manager to report.
    controller->undoAction()->trigger();
    EXPECT_EQ(controller->undoManager(), nullptr);

    Delegate delegate;
    CountingUndo undo;
    undo.steps = 2;
    controller->setWindowDelegate(&delegate);
    // The delegate is asked but has no manager to give, so the two steps stay untouched.
    controller->undoAction()->trigger();
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_EQ(undo.steps, 2);
    // The delegate is not set again: the new manager takes effect because it is looked up at the
    // time of use and not cached from the null answer.
    delegate.undo = &undo;
    controller->undoAction()->trigger();
    controller->undoAction()->trigger();
    // The first two triggers take steps from 2 to 0. This third one finds canUndo() false and must
    // not call undo(), or the count would end at -1.
    controller->undoAction()->trigger();
    EXPECT_EQ(undo.steps, 0);
    controller->redoAction()->trigger();
    EXPECT_EQ(undo.steps, 1);
    // A lower bound, since the controller may ask more than once for a trigger.
    EXPECT_GE(delegate.asked, 4);
}

TEST_F(PreferencesWindowControllerTest, PanesKeepTheirViewsAfterTheWindowGoes)
{
    controller->setViewControllers({general.get()});
    controller->showPreferencesWindow();
    // The guarded pointer becomes null if the widget is destroyed, so it can tell a surviving view
    // from a deleted one.
    QPointer<QWidget> view = general->view();
    // Qt deletes child widgets with their parent, so the controller has to detach the view before
    // its window goes. The reset in TearDown then finds an empty pointer and does nothing.
    controller.reset();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), nullptr);
}

// A pane whose content asks for a size of its own, as a form of rows does.
QWidget *viewOfSize(const QSize &size)
{
    // The minimum size is a floor that the window's layout has to respect, which makes the pane
    // heights predictable from below.
    auto *view = new QWidget;
    view->setMinimumSize(size);
    return view;
}

TEST_F(PreferencesWindowControllerTest, TheWindowTakesTheHeightOfEachPane)
{
    // Equal widths leave the height as the only difference between the panes.
    general->setView(viewOfSize({420, 180}));
    advanced->setView(viewOfSize({420, 640}));
    controller->setViewControllers({general.get(), advanced.get()});
    controller->showPreferencesWindow();
    QWidget *window = controller->window();
    const auto paneHeight = [&] { return window->findChild<QStackedWidget *>()->height(); };
    // The measured height is kept as the reference, because the layout may give the pane more than
    // its minimum of 180.
    const int generalHeight = paneHeight();
    EXPECT_GE(generalHeight, 180);
    EXPECT_LT(generalHeight, 640) << "the short pane does not take the tall one's height";

    controller->selectViewController(advanced.get(), false);
    EXPECT_GE(paneHeight(), 640) << "the tall pane is shown whole";
    EXPECT_GE(advanced->view()->height(), 640);
    // Recorded after the window has grown, so the comparison below covers the step back to the
    // shorter pane.
    const QPoint corner = window->pos();

    controller->selectViewController(general.get(), false);
    EXPECT_EQ(paneHeight(), generalHeight) << "back to the short pane's own height";
    EXPECT_EQ(window->pos(), corner) << "the window keeps its place";
}

TEST_F(PreferencesWindowControllerTest, EscapeAndCloseKeysCloseTheWindow)
{
    controller->setViewControllers({general.get(), advanced.get()});
    // Both passes use the same controller, so the second also shows that a window closed by Escape
    // can be opened again.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        controller->showPreferencesWindow();
        QWidget *window = controller->window();
        // Key handling depends on the window being active, so the key is sent only once that has
        // happened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
