// Every control a keyboard can reach in the program's windows carries a name that assistive
// technology reads: the main window and each of its layouts, every preferences pane, About and
// the onboarding, and the time entry, timer and project editors the program and its tracker open. A new control without one fails here.
#include "ShellTestFixture.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/MainWindowLayout.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace {

QString describe(const QWidget *widget)
{
    QString path = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        path += QLatin1Char('#') + widget->objectName();
    // Up to the nearest ancestor with a name, through the classes on the way.
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty()) {
            path += QStringLiteral(" in ") + parent->objectName();
            break;
        }
        path += QStringLiteral(" < ") + QString::fromLatin1(parent->metaObject()->className());
    }
    return path;
}

// The controls of the shown windows that take keyboard focus and have no accessible name. A
// combo box's own name is its value, so it needs one given (its label's).
QStringList unnamedControls()
{
    QStringList unnamed;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *widget : widgets) {
            if (widget->isWindow() || !widget->isVisible() || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
                continue;
            // A scroll area's bars and viewport are read as part of it.
            if (qobject_cast<QScrollBar *>(widget))
                continue;
            if (auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget()); area && area->viewport() == widget)
                continue;
            // So is the text field inside a spin box or date field.
            if (qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
                continue;
            QString name;
            if (qobject_cast<QComboBox *>(widget))
                name = widget->accessibleName();
            else if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget))
                name = iface->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                unnamed.append(describe(widget) + QStringLiteral(" (") + window->windowTitle() + QLatin1Char(')'));
            // A list's columns are read by their titles; one the model leaves untitled reads as its number.
            QAccessibleInterface *table = qobject_cast<QTreeView *>(widget) || qobject_cast<QTableView *>(widget)
                                              ? QAccessible::queryAccessibleInterface(widget)
                                              : nullptr;
            if (table && table->tableInterface()) {
                for (int column = 0; column < table->tableInterface()->columnCount(); ++column) {
                    bool isNumber = false;
                    table->tableInterface()->columnDescription(column).toInt(&isNumber);
                    if (isNumber)
                        unnamed.append(describe(widget) + QStringLiteral(" column ") + QString::number(column + 1));
                }
            }
        }
    }
    unnamed.removeDuplicates();
    return unnamed;
}

class AccessibleNames : public ShellTestFixture { };

} // namespace

TEST_F(AccessibleNames, EveryFocusableControlOfTheMainWindowAndItsLayoutsHasAName)
{
    markOnboardingCompleted();
    setStoredRunCount(3);
    openDatabase();
    launch();
    MainWindowController *main = delegate().mainWindowController();
    ASSERT_NE(main, nullptr);
    main->window()->resize(1360, 800);
    for (int position = 0; position < int(main->allLayouts().size()); ++position) {
        SCOPED_TRACE(position);
        main->selectLayout(position);
        QCoreApplication::processEvents();
        EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "");
    }
}

TEST_F(AccessibleNames, EveryFocusableControlOfThePreferencesAboutAndOnboardingHasAName)
{
    markOnboardingCompleted();
    setStoredRunCount(3);
    openDatabase();
    launch();
    delegate().mainWindowController()->window()->hide();
    delegate().showPreferences();
    const QList<Platform::ViewController *> &panes = delegate().preferencesControllerPanes();
    ASSERT_FALSE(panes.isEmpty());
    for (Platform::ViewController *pane : panes) {
        SCOPED_TRACE(pane->metaObject()->className());
        delegate().preferencesController().selectViewController(pane, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "");
    }
    delegate().preferencesController().window()->close();

    delegate().showAboutPanel();
    QCoreApplication::processEvents();
    EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "") << "About";
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();

    delegate().showOnboarding();
    QCoreApplication::processEvents();
    EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "") << "onboarding";
}

TEST_F(AccessibleNames, EveryFocusableControlOfTheEditorsHasAName)
{
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    VantryUI::AddOrEditTaskActivityController entry(db, {false, 0});
    entry.view()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "") << "time entry editor";
    entry.view()->hide();

    // The timer the tracker's menu starts.
    VantryUI::StartTaskActivityController timer(db);
    timer.view()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "") << "timer editor";
    timer.view()->hide();

    for (const bool forCreating : {true, false}) {
        SCOPED_TRACE(forCreating ? "new project" : "project");
        VantryDatabase::Project project;
        project.title = QStringLiteral("Client Work");
        VantryUI::GroupingEditorController editor(&db, project, forCreating);
        editor.view()->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(unnamedControls().join(u'\n').toStdString(), "");
        editor.view()->hide();
    }
}
