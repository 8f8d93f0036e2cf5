/*
 * Checks what the program says and shows when its database file cannot be opened, first against
 * the store and then in a running shell. The first test opens real paths and compares the
 * description made from the caught error. The shell tests open no file of their own: they put a
 * ready-made failure into UnusableDatabase's current value, which the launch alert, the main
 * window's commands and the welcome slot then reflect. That value is static state that outlives a
 * test, so the fixture clears it on the way out.
 */
#include "ShellTestFixture.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/MainApplicationServices.h"
#include "Vantry/Shell/UnusableDatabase.h"
#include "Vantry/Shell/UnusableDatabaseView.h"
#include "Vantry/Shell/WelcomeView.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include "Platform/AppKit/ScriptedAlertPresenter.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <memory>

using VantryDatabase::DatabaseError;

namespace {

// A file that cannot be opened reads as an empty array, just as an empty file does, so the
// before-and-after comparison also works for a path that never exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the database the way the program does and answers what it could not open, if anything.
std::optional<UnusableDatabase> tryOpening(const QString &path)
{
    try {
        VantryDatabase::Database::Options options;
        options.path = path;
        options.observeExternalChanges = false;
        // Opening happens in the constructor, so its DatabaseError lands in the catch below; an
        // exception of another type passes through and fails the test. On success the database is
        // closed again before the caller goes on.
        VantryDatabase::PotentiallyMutableDatabase database(options);
        return std::nullopt;
    } catch (const DatabaseError &error) {
        return UnusableDatabase::describe(path, error);
    }
}

TEST(UnusableDatabase, SaysWhyAFileCannotBeOpenedAndLeavesItAsItWas)
{
    const QString root = VantryTest::temporaryRoot();
    // 34 bytes times 200 make 6,800 bytes, longer than SQLite's 100-byte header, and the text does
    // not begin with the string that marks an SQLite file.
    const QByteArray junk = QByteArray("This is a letter, not a database.\n").repeated(200);
    const struct {
        const char *name;
        QString path;
        std::function<void(const QString &)> prepare;
        QString reason;
    } cases[] = {
        {"a damaged file", root + QStringLiteral("/damaged/Vantry.sqlite"),
         [&](const QString &path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             QFile file(path);
             // ASSERT_TRUE needs a function that returns void, which this lambda is; a failure
             // here leaves the lambda, not the test.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(junk);
         },
         QStringLiteral("The file is damaged or is not a Vantry database.")},
        // A folder that can never be made, whoever runs the test.
        {"a folder that cannot be written", QStringLiteral("/dev/null/Vantry/Vantry.sqlite"), [](const QString &) {},
         QStringLiteral("The folder “/dev/null/Vantry” cannot be written to.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(c.path);
        const QByteArray before = readAll(c.path);
        const auto failure = tryOpening(c.path);
        // This has to be an ASSERT, because the lines below read through the optional.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, c.path);
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(failure->messageText(), QStringLiteral("Vantry cannot open its database"));
        EXPECT_TRUE(failure->informativeText().startsWith(QStringLiteral("The database “") + c.path + QStringLiteral("” cannot be opened. ")
                                                          + c.reason))
            << failure->informativeText().toStdString();
        EXPECT_EQ(readAll(c.path), before);
        // SQLite puts a file of this name beside a database in write-ahead mode; a failed attempt
        // must not leave one next to the user's file.
        EXPECT_FALSE(QFile::exists(c.path + QStringLiteral("-wal")));
    }
}

class UnusableDatabaseShellTest : public ShellWithAlertsTestFixture {
protected:
    void TearDown() override
    {
        UnusableDatabase::setCurrent(std::nullopt);
        ShellWithAlertsTestFixture::TearDown();
    }
    const UnusableDatabase failure{QStringLiteral("/data/Vantry/Vantry.sqlite"),
                                   QStringLiteral("The file is damaged or is not a Vantry database.")};
};

TEST_F(UnusableDatabaseShellTest, LaunchingSaysPlainlyThatTheDatabaseCannotBeOpened)
{
    // The failure is in place before launch(), so the launch itself runs into it and raises the
    // alert.
    UnusableDatabase::setCurrent(failure);
    markOnboardingCompleted();
    setStoredRunCount(1);
    launch();

    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().style, Platform::Alert::Style::Critical);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Vantry cannot open its database"));
    EXPECT_TRUE(alerts.last().informativeText.contains(failure.path));
    EXPECT_TRUE(alerts.last().informativeText.contains(failure.reason));
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    // The alert belongs to the main window, and the fixture leaves sheets unanswered, so the
    // commands below are checked while it is still up.
    EXPECT_EQ(alerts.last().window, delegate().mainWindowController()->window());
    // Nothing can be added or timed: the window's commands that need the database say why.
    MainWindowController *controller = delegate().mainWindowController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->databaseUnavailable(), QStringLiteral("Vantry cannot open its database"));
    ASSERT_TRUE(controller->startTaskActivityButton());
    EXPECT_FALSE(controller->startTaskActivityButton()->isEnabled());
}

TEST_F(UnusableDatabaseShellTest, TheMainWindowShowsTheProblemInPlaceOfTheWelcomeScreen)
{
    // A first launch, when the welcome screen would say there is not much data yet.
    setStoredRunCount(0);
    const auto observable = MainApplicationServices::standard().screens.welcomeViewObservable;
    ASSERT_TRUE(observable);
    // Each call makes a new stream and keeps its first value. This relies on the stream delivering
    // during subscribe(), since the local is returned right after it.
    const auto firstView = [&] {
        std::shared_ptr<QWidget> view;
        observable().take(1).subscribe([&](const std::shared_ptr<QWidget> &delivered) { view = delivered; });
        return view;
    };

    UnusableDatabase::setCurrent(failure);
    const std::shared_ptr<QWidget> shown = firstView();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(dynamic_cast<WelcomeView *>(shown.get()));
    ASSERT_TRUE(dynamic_cast<UnusableDatabaseView *>(shown.get()));
    const auto *text = shown->findChild<QLabel *>(QStringLiteral("unusableDatabaseText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), failure.informativeText());
    for (const QLabel *label : shown->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("much data"))) << label->text().toStdString();

    // With the failure gone and the run count still 0, a new stream offers the ordinary welcome
    // screen, so the choice is not remembered from the earlier stream.
    UnusableDatabase::setCurrent(std::nullopt);
    EXPECT_TRUE(dynamic_cast<WelcomeView *>(firstView().get()));
}

} // namespace
