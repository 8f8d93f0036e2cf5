#include "tests/Platform/WindowServer/X11TestClient.h"
#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"

#include <QDBusConnection>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("info.norvaxel.VantryHelper");
const QString kPath = QStringLiteral("/info/norvaxel/VantryHelper");
const QString kInterface = QStringLiteral("info.norvaxel.VantryHelper.Scripting");

// The helper as the user runs it, scripted over its own session bus.
class HelperScriptingX11Test : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (helper.state() != QProcess::NotRunning) {
            helper.terminate();
            if (!helper.waitForFinished(8000))
                helper.kill();
        }
    }

    void showFocused(const QString &title)
    {
        const xcb_window_t window = client.createMapped(QRect(10, 20, 640, 480));
        client.setNetName(window, title);
        client.setPid(window, uint32_t(getpid()));
        client.setClass(window, "notes", "Notes");
        client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {window});
        client.focus(window);
        client.sync();
    }

    bool hasActivityTitled(const QString &title)
    {
        const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        if (!QFile::exists(path))
            return false;
        try {
            VantryDatabase::Database::Options options;
            options.path = path;
            options.observeExternalChanges = false;
            VantryDatabase::Database db(options);
            for (const auto &entry : VantryDatabase::AppActivityWithStrings::fetch(
                     db, VantryDatabase::DateRange(started.addSecs(-60), QDateTime::currentDateTimeUtc().addSecs(60))))
                if (entry.activity.windowTitle == title)
                    return true;
        } catch (...) {
        }
        return false;
    }

    QDBusMessage call(const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    }

    X11TestClient client;
    QProcess helper;
    QDateTime started = QDateTime::currentDateTimeUtc();
};

TEST_F(HelperScriptingX11Test, PauseStopsRecordingAndResumeStartsItAgain)
{
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    showFocused(QStringLiteral("Before the pause"));

    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
    ASSERT_TRUE(helper.waitForStarted(5000));
    ASSERT_TRUE(VantryTest::waitFor([&] { return hasActivityTitled(QStringLiteral("Before the pause")); }, 20000));

    const QDBusMessage paused = call(QStringLiteral("PauseTracking"), {60.0});
    ASSERT_EQ(paused.type(), QDBusMessage::ReplyMessage) << paused.errorMessage().toStdString();

    showFocused(QStringLiteral("During the pause"));
    // Several sampling intervals pass without the window being recorded.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    EXPECT_FALSE(hasActivityTitled(QStringLiteral("During the pause")));

    const QDBusMessage resumed = call(QStringLiteral("ResumeTracking"));
    ASSERT_EQ(resumed.type(), QDBusMessage::ReplyMessage) << resumed.errorMessage().toStdString();
    EXPECT_TRUE(VantryTest::waitFor([&] { return hasActivityTitled(QStringLiteral("During the pause")); }, 20000));
}

TEST_F(HelperScriptingX11Test, UnknownMethodsAreRefused)
{
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
    ASSERT_TRUE(helper.waitForStarted(5000));
    ASSERT_TRUE(VantryTest::waitFor([&] { return call(QStringLiteral("ResumeTracking")).type() == QDBusMessage::ReplyMessage; }, 20000));
    EXPECT_EQ(call(QStringLiteral("DeleteEverything")).type(), QDBusMessage::ErrorMessage);
}

} // namespace
