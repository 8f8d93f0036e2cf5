// The preferences window of the main application: its nine panes, their identity, the one window
// and undo on the database.
#include "Vantry/Shell/ShellTestFixture.h"

#include "Vantry/ActivityLists/ProjectRuleOrderViewController.h"
#include "Vantry/Preferences/BillingPreferencesViewController.h"
#include "Vantry/Preferences/ExclusionsPreferencesViewController.h"
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Preferences/SyncPreferencesController.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/Packages/PreferencesWindow/UndoManaging.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Mutations/SampleDataGenerator.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

#include <QAction>
#include <QToolBar>

namespace {

// Tests the preferences window through the shell fixture's delegate, which builds the pane list
// and the window itself. The list and the toolbar share one order, so tests pick panes by
// position: 0 is General, 1 Tracking, 3 Billing, 6 Rule Order, 7 Exclusions and 8 Account; moving
// a pane means changing those numbers too. Tests that need data call openDatabase() before they
// ask for panes or the window. The rest show that the list and the window also work without a
// database.
class PreferencesPaneList : public ShellTestFixture { };

// The parts of a pane that the toolbar test compares, as plain strings so that a mismatch prints
// readably.
struct PaneIdentity {
    QString identifier;
    QString title;
    QString symbol;
};

// The controller and PreferencePane are separate types, so the pane side is reached by a dynamic
// cast. A controller that is no pane yields empty strings, which fail the comparison at its index
// instead of crashing.
PaneIdentity identityOf(Platform::ViewController *controller)
{
    auto *pane = dynamic_cast<PreferencesWindow::PreferencePane *>(controller);
    if (!pane)
        return {};
    return {pane->preferenceIdentifier(), pane->preferenceTitle(), pane->preferenceIcon().symbolName()};
}

TEST_F(PreferencesPaneList, NinePanesInToolbarOrder)
{
    const QList<PaneIdentity> expected{
        {QStringLiteral("info.norvaxel.Vantry2.preferences.general"), QStringLiteral("General"), QStringLiteral("gearshape")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.menuItem"), QStringLiteral("Tracking"), QStringLiteral("eye.circle")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.advanced"), QStringLiteral("Advanced"), QStringLiteral("gearshape.2")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.billing"), QStringLiteral("Billing"), QStringLiteral("dollarsign.circle")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.integrations"), QStringLiteral("Integrations"),
         QStringLiteral("integrationPreferences_template")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.calendar"), QStringLiteral("Calendar"), QStringLiteral("calendar")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.projectRuleOrder"), QStringLiteral("Rule Order"),
         QStringLiteral("list.bullet.rectangle")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.exclusions"), QStringLiteral("Exclusions"), QStringLiteral("nosign")},
        {QStringLiteral("info.norvaxel.Vantry2.preferences.sync"), QStringLiteral("Account"), QStringLiteral("cloud")},
    };
    // The list is available before the window has been shown; only the toolbar checks further down
    // need showPreferences().
    const QList<Platform::ViewController *> &panes = delegate().preferencesControllerPanes();
    // Stops the test on a wrong count, since the loop below would otherwise index past the end of
    // expected.
    ASSERT_EQ(panes.size(), expected.size());
    for (int i = 0; i < panes.size(); ++i) {
        const PaneIdentity actual = identityOf(panes.at(i));
        EXPECT_EQ(actual.identifier, expected.at(i).identifier) << i;
        EXPECT_EQ(actual.title, expected.at(i).title) << i;
        EXPECT_EQ(actual.symbol, expected.at(i).symbol) << i;
    }

    delegate().showPreferences();
    QStringList titles;
    // Actions without text are passed over, so a spacer among the buttons would not upset the
    // comparison of titles.
    for (QAction *action : delegate().preferencesController().toolbar()->actions())
        if (!action->text().isEmpty())
            titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("General"), QStringLiteral("Tracking"), QStringLiteral("Advanced"),
                                   QStringLiteral("Billing"), QStringLiteral("Integrations"), QStringLiteral("Calendar"),
                                   QStringLiteral("Rule Order"), QStringLiteral("Exclusions"), QStringLiteral("Account")}));
    QStringList identifiers;
    for (const PaneIdentity &identity : expected)
        identifiers << identity.identifier;
    // Unlike the titles, the identifiers are compared unfiltered, so an extra toolbar item would
    // fail here.
    EXPECT_EQ(delegate().preferencesController().toolbarItemIdentifiers(), identifiers);
}

TEST_F(PreferencesPaneList, OpeningTwiceShowsTheSameWindowAndPanes)
{
    delegate().showPreferences();
    PreferencesWindow::PreferencesWindowController *first = &delegate().preferencesController();
    QWidget *window = first->window();
    // A copy, not a reference as in other tests: comparing a reference with the same list later
    // would hold even if the panes had been replaced.
    const QList<Platform::ViewController *> panes = delegate().preferencesControllerPanes();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(first->centersToolbarItems(), false);
    EXPECT_EQ(first->toolbarStyle(), PreferencesWindow::ToolbarStyle::preference);
    EXPECT_EQ(first->viewControllers(), panes);

    // Closing must only hide the window. The pointer taken above is used again below, so a window
    // deleted on close would break this test and lose the panes' state.
    window->close();
    delegate().showPreferences();
    EXPECT_EQ(&delegate().preferencesController(), first);
    EXPECT_EQ(delegate().preferencesController().window(), window);
    EXPECT_EQ(delegate().preferencesControllerPanes(), panes);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PreferencesPaneList, PanesThatNeedTheDatabaseGetTheSharedOne)
{
    // Opened before the panes are first asked for, so that they are built with a database to
    // receive.
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    const QList<Platform::ViewController *> &panes = delegate().preferencesControllerPanes();
    auto *billing = qobject_cast<BillingPreferencesViewController *>(panes.at(3));
    ASSERT_NE(billing, nullptr);
    // Addresses are compared, not contents: a pane with its own connection to the same data would
    // fail. Billing is checked twice because its view model keeps a database pointer as well.
    EXPECT_EQ(billing->db(), &db);
    EXPECT_EQ(billing->viewModel().db(), &db);
    EXPECT_EQ(qobject_cast<ProjectRuleOrderViewController *>(panes.at(6))->db(), &db);
    EXPECT_EQ(qobject_cast<ExclusionsPreferencesViewController *>(panes.at(7))->db(), &db);
    auto *account = qobject_cast<SyncPreferencesController *>(panes.at(8));
    ASSERT_NE(account, nullptr);
    // The account pane is checked for its delegate instead, through which it asks for the sign-in
    // screen.
    EXPECT_EQ(account->delegate(), &delegate());
}

TEST_F(PreferencesPaneList, WithoutADatabaseTheWindowStillHasAllPanes)
{
    EXPECT_EQ(delegate().preferencesControllerPanes().size(), 9);
    // A missing database reaches the pane as null, so pane code has to cope with a null db().
    EXPECT_EQ(qobject_cast<BillingPreferencesViewController *>(delegate().preferencesControllerPanes().at(3))->db(), nullptr);
    delegate().showPreferences();
    // The window's undo manager comes from the database, so without one there is none, and callers
    // must check for null.
    EXPECT_EQ(delegate().preferencesController().undoManager(), nullptr);
}

TEST_F(PreferencesPaneList, OpeningAPaneBeforeTheWindowBuildsItFirst)
{
    // Called with no showPreferences() before it, so this one call has to build the window, select
    // the pane and show it.
    IntegrationsPreferencesViewController *pane = delegate().showIntegrationsPreferencePane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(delegate().preferencesController().currentViewController(), pane);
    // The toolbar selection is separate from the current controller and has to follow when a pane
    // is chosen from code.
    EXPECT_EQ(delegate().preferencesController().selectedToolbarItemIdentifier(),
              QStringLiteral("info.norvaxel.Vantry2.preferences.integrations"));
    EXPECT_TRUE(delegate().preferencesController().window()->isVisible());
}

TEST_F(PreferencesPaneList, UndoInTheWindowActsOnTheDatabase)
{
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    // The sample data takes its time from the fixture's scheduler, not from the system clock.
    db.generateSampleDataIfNeeded(
        [this](VantryDatabase::DatabaseMutator &m) { VantryDatabase::SampleDataGenerator::generate(m, scheduler.now()); });
    const auto projects = VantryDatabase::Project::fetchAll(db);
    ASSERT_FALSE(projects.empty());
    // A copy, which keeps the old title and the id after the rename; the checks below fetch the
    // project again by that id.
    const VantryDatabase::Project before = projects.front();
    // The edit goes through the database's mutator before the window exists, which shows that undo
    // covers changes made outside the window.
    ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) {
        mutator.applyAny({VantryDatabase::Project::SetTitle(QStringLiteral("Renamed"), before)});
    }));
    ASSERT_EQ(VantryDatabase::Project::fetch(db, before.id)->title, QStringLiteral("Renamed"));

    delegate().showPreferences();
    PreferencesWindow::PreferencesWindowController &controller = delegate().preferencesController();
    ASSERT_NE(controller.undoManager(), nullptr);
    EXPECT_TRUE(controller.undoManager()->canUndo());
    // One undo must take back only the rename: the project is still there with its old title, so
    // the sample data was not undone along with it. Redo then brings back "Renamed".
    controller.undoAction()->trigger();
    EXPECT_EQ(VantryDatabase::Project::fetch(db, before.id)->title, before.title);
    controller.redoAction()->trigger();
    EXPECT_EQ(VantryDatabase::Project::fetch(db, before.id)->title, QStringLiteral("Renamed"));
}

TEST_F(PreferencesPaneList, TheAccountPaneAsksForTheSignInScreen)
{
    openDatabase();
    // Sign-in needs a configured service; with an empty address the program reports sync as
    // unavailable.
    useSyncService(QStringLiteral("http://127.0.0.1:9"));
    auto *account = qobject_cast<SyncPreferencesController *>(delegate().preferencesControllerPanes().at(8));
    ASSERT_NE(account, nullptr);
    // Nobody is signed in, so this takes the sign-in path. The pane is used without the
    // preferences window ever being shown.
    account->signInOrOut();
    auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(onboarding, nullptr);
    // The onboarding window records who opened it. Coming from the preferences it keeps its close
    // button, so the user can leave without signing in.
    EXPECT_EQ(onboarding->invocationPoint(), QStringLiteral("SyncPreferencesController"));
    EXPECT_FALSE(onboarding->isCloseButtonHidden());
}

TEST_F(PreferencesPaneList, EveryPaneShowsItsOwnSettings)
{
    openDatabase();
    delegate().showPreferences();
    PreferencesWindow::PreferencesWindowController &controller = delegate().preferencesController();
    for (Platform::ViewController *pane : delegate().preferencesControllerPanes()) {
        // Views are loaded on demand, so selecting each pane in turn is what makes the findChild
        // checks after the loop meaningful.
        controller.selectViewController(pane, false);
        EXPECT_EQ(controller.currentViewController(), pane);
        EXPECT_TRUE(pane->isViewLoaded());
        EXPECT_TRUE(pane->view()->isVisible()) << pane->metaObject()->className();
    }
    // Lookup is by object name with QWidget as the type, so renaming a control breaks this, while
    // changing its widget class does not.
    for (const char *name : {"shouldStartHelperAtLoginCheckBox", "timeRecapPopUpButton"})
        EXPECT_NE(delegate().preferencesControllerPanes().at(0)->view()->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_NE(delegate().preferencesControllerPanes().at(1)->view()->findChild<QWidget *>(QStringLiteral("shortcutView")), nullptr);
    EXPECT_NE(delegate().preferencesControllerPanes().at(7)->view()->findChild<QWidget *>(QStringLiteral("predicateEditor")), nullptr);
}

} // namespace
