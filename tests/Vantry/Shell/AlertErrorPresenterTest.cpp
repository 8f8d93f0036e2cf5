/*
 * Follows a failed database change from the mutation through the error logger to an alert, and
 * checks which window the alert lands on and when it is held back. Most tests install a presenter
 * by hand over a temporary database, while one goes through the application delegate. The error
 * logger is shared by the whole process, so an installed presenter has to be taken out again
 * before the next test. Alerts go to a scripted presenter that records them and can keep sheets
 * open.
 */
#include "Vantry/Shell/AlertErrorPresenter.h"
#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/BackupImportController.h"
#include "Vantry/Shell/ProgressWindow.h"

#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include "Platform/AppKit/ScriptedAlertPresenter.h"

#include "ShellTestFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using VantryDatabase::DatabaseError;

namespace {

// Gives each test a database of its own in a temporary folder and a script that holds sheets, so
// an alert counts as on screen until the test answers it.
class AlertErrorPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        alerts.install();
        // Without held sheets an alert would not stay open, and the test for repeated errors could
        // not tell a suppressed alert from an answered one.
        alerts.setHoldsSheets(true);
        VantryDatabase::Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    }
    // Answers open sheets first, then closes the database while its folder still exists, and last
    // clears the shared logger's presenter so that no later test reports to this one's.
    void TearDown() override
    {
        alerts.completePendingSheets();
        db.reset();
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(nullptr);
    }
    // Throws inside a mutation, so the error takes the route of a real failed write. The result is
    // the mutation's own, false when it failed.
    bool failWith(const QString &message)
    {
        return db->mutateOrPresentError(
            __FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &) { throw DatabaseError(DatabaseError::Kind::Other, message); });
    }

    // Declared before the database, so it is destroyed after it and the file's folder outlives the
    // connection.
    QTemporaryDir folder;
    Platform::ScriptedAlertPresenter alerts;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
};

// The running shell: the delegate installs the presenter as the application starts.
using MainApplicationErrorsTest = ShellWithAlertsTestFixture;

TEST_F(MainApplicationErrorsTest, AFailedChangeAndADamagedBackupReachTheUserWithTheErrorsOwnText)
{
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    // The delegate's start-up has to run before the failing change, as it puts the alert presenter
    // in place.
    delegate().awakeFromNib();

    EXPECT_FALSE(db.mutateOrPresentError(__FILE__, __LINE__, [](VantryDatabase::DatabaseMutator &) {
        throw DatabaseError(DatabaseError::Kind::Other, QStringLiteral("The project could not be saved."));
    }));
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("The project could not be saved."));
    EXPECT_TRUE(alerts.last().asSheet);

    // Opening a damaged backup, which used to show nothing at all.
    const QString damaged = QDir(VantryTest::temporaryRoot()).filePath(QStringLiteral("Damaged.vantrysbackup"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a backup at all");
    file.close();
    BackupImportController::importBackupFiles({damaged}, &db);
    // The import reports its error later through the main queue, so the test waits for the count
    // to go from 1 to 2 instead of checking at once.
    ASSERT_TRUE(waitForMainQueue([&] { return alerts.presentedCount() == 2; }));
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("“Damaged.vantrysbackup” is not a Vantry backup."));
}

TEST_F(AlertErrorPresenterTest, TheAlertGoesOnTheWindowTheUserWorksIn)
{
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    // The main window is handed over as a function, which lets the presenter ask for it when an
    // error arrives.
    AlertErrorPresenter presenter([&main] { return &main; });
    presenter.install();

    // Nothing active: the main window.
    failWith(QStringLiteral("first"));
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().window, &main);

    // A window the user works in, through one of its child widgets.
    QWidget preferences;
    preferences.setObjectName(QStringLiteral("preferences"));
    preferences.show();
    QApplication::setActiveWindow(&preferences);
    // Some platform plugins, such as those without a display, activate no window; the case is then
    // skipped because its precondition cannot be met.
    if (QApplication::activeWindow() != &preferences)
        GTEST_SKIP() << "the platform plugin activates no window";
    failWith(QStringLiteral("second"));
    ASSERT_EQ(alerts.presentedCount(), 2);
    EXPECT_EQ(alerts.last().window, &preferences);
}

// A progress window goes when its work ends; what the work has to tell goes on the window behind it.
TEST_F(AlertErrorPresenterTest, AnErrorOfAProgressWindowGoesOnTheWindowBehindIt)
{
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.show();
    AlertErrorPresenter presenter([&main] { return &main; });
    presenter.install();

    // Both rows expect the main window but reach it differently: the first through the progress
    // window's parent, the second through the presenter's function, as a window without a parent
    // leaves nothing behind it.
    const struct {
        const char *name;
        QWidget *parent;
        QWidget *expected;
    } cases[] = {{"in front of the main window", &main, &main}, {"on its own", nullptr, &main}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *progress = new ProgressWindow(c.parent, QStringLiteral("Working"), QStringLiteral("Working on it…"));
        progress->show();
        // The progress window must be the active modal one before the error is raised, or the test
        // would pass without its being considered.
        ASSERT_TRUE(VantryTest::waitFor([&] { return QApplication::activeModalWidget() == progress; }));
        EXPECT_EQ(ProgressWindow::lastingWindow(progress), c.parent);
        failWith(QString::fromLatin1(c.name));
        ASSERT_FALSE(alerts.presented().isEmpty());
        EXPECT_EQ(alerts.last().window, c.expected);
        progress->close();
        // Ends the held sheet so that the next row starts with no alert on screen.
        alerts.completePendingSheets();
    }
}

// Three failures give two alerts: the second repeats the text of the open one and is dropped, the
// third has another text and is shown. Once the sheets are answered the first text counts as new
// again, which makes three.
TEST_F(AlertErrorPresenterTest, AnErrorAlreadyOnScreenIsNotShownAgainUntilAnswered)
{
    AlertErrorPresenter presenter;
    presenter.install();

    failWith(QStringLiteral("The database is locked."));
    failWith(QStringLiteral("The database is locked."));
    failWith(QStringLiteral("Something else."));
    EXPECT_EQ(alerts.presentedCount(), 2);

    alerts.completePendingSheets();
    failWith(QStringLiteral("The database is locked."));
    EXPECT_EQ(alerts.presentedCount(), 3);
}

// The inner block ends the presenter's life, and its destruction alone must take it out of the
// logger. The failure after it still returns false but raises no alert.
TEST_F(AlertErrorPresenterTest, UninstallingRestoresTheLoggingPresenter)
{
    {
        AlertErrorPresenter presenter;
        presenter.install();
        EXPECT_EQ(&VantryDatabase::ErrorLogger::sharedInstance().presenter(), &presenter);
    }
    EXPECT_FALSE(failWith(QStringLiteral("only logged")));
    EXPECT_EQ(alerts.presentedCount(), 0);
}

} // namespace
