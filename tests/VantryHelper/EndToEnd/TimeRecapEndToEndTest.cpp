// The time recap as the user meets it: the real tracker, started after a day it did not tell
// about, shows the recap on the test's own notification server; its button starts the real Vantry,
// which opens on that day.
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/TimeRecapNotifier.h"

#include "AtSpiTestBus.h"
#include "VantryEndToEnd.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>

using namespace Platform;
using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::waitForElement;
using VantryUI::TimeRecapNotifier;

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kVantry = QStringLiteral("info.norvaxel.Vantry2");

QDateTime localDay(int daysFromToday, int hour = 0)
{
    return QDateTime(QDate::currentDate().addDays(daysFromToday), QTime(hour, 0)).toUTC();
}

QDBusConnectionInterface &bus()
{
    return *QDBusConnection::sessionBus().interface();
}

// The notifications the test's server was asked to show.
QJsonArray shownNotifications()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifications, QStringLiteral("/control"),
                                                       QStringLiteral("info.norvaxel.test.FakeNotifications"), QStringLiteral("Calls"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    QJsonArray notifies;
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array())
        if (entry[QStringLiteral("method")] == QLatin1String("Notify"))
            notifies.append(entry);
    return notifies;
}

void invokeAction(uint id, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kNotifications, QStringLiteral("/control"), QStringLiteral("info.norvaxel.test.FakeNotifications"), QStringLiteral("InvokeAction"));
    call << id << key;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

std::function<bool(const AXElement &)> timelineElement(const QString &windowTitle, const QString &application)
{
    return [=](const AXElement &element) {
        const QString title = read(element, AXAttribute::Title).toString();
        return title.contains(windowTitle) || title == application;
    };
}

class TimeRecapEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        VantryEndToEndTest::SetUp();
        if (IsSkipped())
            return;
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            VantryDatabase::AppActivity yesterday;
            yesterday.applicationID = m.applicationID(QStringLiteral("org.example.Terminal"), QStringLiteral("/usr/bin/terminal"),
                                                      QStringLiteral("Terminal"));
            yesterday.windowTitle = QStringLiteral("Yesterday Notes");
            yesterday.startDate = localDay(-1, 10);
            yesterday.endDate = localDay(-1, 12);
            m.insertAppActivity(yesterday);
            VantryDatabase::AppActivity today;
            today.applicationID = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                  QStringLiteral("Editor"));
            today.windowTitle = QStringLiteral("Quarterly Plan");
            today.startDate = std::max(QDateTime::currentDateTimeUtc().addSecs(-3600), localDay(0).addSecs(60));
            today.endDate = today.startDate.addSecs(600);
            m.insertAppActivity(today);
        }));
        // Daily recaps, last told about the day before yesterday: the tracker was not running
        // when yesterday ended.
        auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
        preferences.set(qint64(TimeRecapNotifier::Frequency::day), TimeRecapNotifier::frequencyUnitKey);
        preferences.set(QVariant(QVariantMap{{QStringLiteral("unit"), qint64(TimeRecapNotifier::Frequency::day)},
                                             {QStringLiteral("start"), localDay(-2)}}),
                        TimeRecapNotifier::lastNotifiedPeriodKey);
        // The tracker's questions of a start are not what this test is about.
        auto &helper = VantryLegacy::HelperPreferences::sharedInstance();
        helper.set(true, QStringLiteral("dontAskToLaunchAtLogin"));
        helper.set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));

        server.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeNotificationServer"));
        server.setArguments({QStringLiteral("actions,body")});
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        ASSERT_TRUE(VantryTest::waitFor([&] { return server.canReadLine(); }, 10000));
        ASSERT_EQ(QString::fromUtf8(server.readLine()).trimmed(), QStringLiteral("ready"));
    }
    void TearDown() override
    {
        if (const auto pid = bus().servicePid(kVantry); pid.isValid() && pid.value() > 0) {
            ::kill(pid_t(pid.value()), SIGTERM);
            VantryTest::waitFor([] { return !bus().isServiceRegistered(kVantry).value(); });
        }
        if (tracker.state() != QProcess::NotRunning) {
            tracker.terminate();
            if (!tracker.waitForFinished(20000))
                tracker.kill();
        }
        server.closeWriteChannel();
        if (!server.waitForFinished(3000))
            server.kill();
        VantryEndToEndTest::TearDown();
    }

    QProcess server;
    QProcess tracker;
};

TEST_F(TimeRecapEndToEndTest, TheRecapOfYesterdayOpensVantryOnYesterday)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // What the tracker starts (Vantry, for the recap) is read through the accessibility tree.
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tracker.setProcessEnvironment(environment);
    tracker.setProcessChannelMode(QProcess::ForwardedChannels);
    tracker.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
    ASSERT_TRUE(tracker.waitForStarted(10000));

    ASSERT_TRUE(VantryTest::waitFor([] { return !shownNotifications().isEmpty(); }, 60000)) << "no recap was shown";
    const QJsonArray shown = shownNotifications();
    ASSERT_EQ(shown.size(), 1);
    const QJsonObject recap = shown.first().toObject();
    EXPECT_EQ(recap[QStringLiteral("summary")].toString(), QStringLiteral("Your Day in Vantry"));
    EXPECT_EQ(recap[QStringLiteral("body")].toString(), QStringLiteral("Yesterday you tracked 2 hr 0 min."));
    EXPECT_TRUE(recap[QStringLiteral("actions")].toArray().contains(TimeRecapNotifier::showRecapActionIdentifier));
    // Yesterday is told about: a later start tells nothing more.
    const auto told = VantryLegacy::MainAppPreferences::sharedInstance().getDictionary(TimeRecapNotifier::lastNotifiedPeriodKey);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->value(QStringLiteral("start")).toDateTime(), localDay(0));

    ASSERT_FALSE(bus().isServiceRegistered(kVantry).value()) << "Vantry was not running before";
    invokeAction(uint(recap[QStringLiteral("id")].toInteger()), TimeRecapNotifier::showRecapActionIdentifier);
    ASSERT_TRUE(VantryTest::waitFor([] { return bus().isServiceRegistered(kVantry).value(); }, 30000)) << "the recap did not start Vantry";
    const auto vantryPid = bus().servicePid(kVantry);
    ASSERT_TRUE(vantryPid.isValid());
    const AXElement app = Accessibility::createApplication(qint64(vantryPid.value()));

    EXPECT_TRUE(waitForElement(app, timelineElement(QStringLiteral("Yesterday Notes"), QStringLiteral("Terminal")), 60000).isValid())
        << "Vantry did not open on yesterday";
    EXPECT_TRUE(findAll(app, timelineElement(QStringLiteral("Quarterly Plan"), QStringLiteral("Editor"))).isEmpty())
        << "today is on the timeline";
    EXPECT_EQ(shownNotifications().size(), 1);
}

} // namespace
