// The real Vantry on its own X display and buses shows the day's timeline, and every recorded
// activity and time entry on it can be read through the accessibility layer.
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/TimelineElement.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace Platform;
using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

const char launcherPath[] = "/usr/libexec/at-spi-bus-launcher";

AXValue read(const AXElement &element, const QString &attribute)
{
    AXValue value;
    Accessibility::copyAttributeValue(element, attribute, &value);
    return value;
}

AXElement find(const AXElement &root, const std::function<bool(const AXElement &)> &test, int depth = 14)
{
    if (depth < 0)
        return {};
    if (test(root))
        return root;
    for (const AXElement &child : read(root, AXAttribute::Children).toElements())
        if (const AXElement found = find(child, test, depth - 1); found.isValid())
            return found;
    return {};
}

QString dump(const AXElement &e, int depth, int indent = 0)
{
    QString out = QString(indent, QLatin1Char(' ')) + read(e, AXAttribute::Role).toString() + QLatin1Char(' ')
                  + read(e, AXAttribute::Title).toString() + QLatin1Char('\n');
    if (depth > 0)
        for (const AXElement &child : read(e, AXAttribute::Children).toElements())
            out += dump(child, depth - 1, indent + 2);
    return out;
}

QDateTime today(int hour, int minute = 0)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute)).toUTC();
}

class TimelineEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs its own X display and session bus (run through ctest)";
        if (!QFileInfo::exists(QString::fromLatin1(launcherPath)))
            GTEST_SKIP() << "the accessibility bus launcher (package at-spi2-core) is not installed";
        startAccessibilityBus();
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        Accessibility::setBackend(&backend);
    }

    void TearDown() override
    {
        Accessibility::setBackend(nullptr);
        if (vantry.state() != QProcess::NotRunning) {
            vantry.terminate();
            if (!vantry.waitForFinished(20000))
                vantry.kill();
        }
        // Vantry starts the helper; it goes with the test's bus.
        const auto pid = QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("info.norvaxel.VantryHelper"));
        if (pid.isValid() && pid.value() > 0)
            ::kill(pid_t(pid.value()), SIGTERM);
        if (launcher.state() != QProcess::NotRunning) {
            ::kill(-pid_t(launcher.processId()), SIGTERM);
            if (!launcher.waitForFinished(3000))
                ::kill(-pid_t(launcher.processId()), SIGKILL);
        }
    }

    void startAccessibilityBus()
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        launcher.setProcessEnvironment(environment);
        launcher.setChildProcessModifier([] { ::setpgid(0, 0); });
        launcher.start(QString::fromLatin1(launcherPath), {QStringLiteral("--launch-immediately")});
        if (!launcher.waitForStarted(5000)) {
            skipReason = QStringLiteral("the accessibility bus launcher did not start");
            return;
        }
        const bool registered = VantryTest::waitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")); }, 10000);
        if (!registered || AtSpiStatus::busAddress(2000ms).isEmpty())
            skipReason = QStringLiteral("the accessibility bus launcher did not offer a bus");
    }

    // A day of app activities and a time entry, written through the product's mutator into the
    // database the program will open (the test's private data folder).
    void seed()
    {
        Database::Options options;
        options.observeExternalChanges = false;
        PotentiallyMutableDatabase db(options);
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
            const auto insert = [&](Identifier<Application> app, const QString &title, QDateTime start, QDateTime end) {
                AppActivity a;
                a.applicationID = app;
                a.windowTitle = title;
                a.startDate = start;
                a.endDate = end;
                m.insertAppActivity(a);
            };
            insert(writer, QStringLiteral("Quarterly Report.odt"), today(9), today(9, 30));
            insert(browser, QStringLiteral("Market News"), today(9, 30), today(10));
            insert(writer, QStringLiteral("Quarterly Report.odt"), today(10), today(10, 45));
            TaskActivity entry;
            entry.startDate = today(13);
            entry.endDate = today(14, 30);
            entry.title = QStringLiteral("Write the quarterly report");
            m.insertTaskActivity(entry);
        }));
    }

    static inline QString skipReason;
    QTemporaryDir runtime{QDir::tempPath() + QStringLiteral("/vantry-timeline-a11y-XXXXXX")};
    QProcess launcher;
    QProcess vantry;
    AtSpiAccessibility backend;
};

} // namespace

TEST_F(TimelineEndToEndTest, TheDaysActivitiesAndTimeEntriesAreOnTheTimeline)
{
    seed();
    // A user who has been through the welcome window, so that the main window opens.
    VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    vantry.setProcessEnvironment(environment);
    vantry.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
    ASSERT_TRUE(vantry.waitForStarted(10000));

    const AXElement application = Accessibility::createApplication(vantry.processId());
    AXElement timeline;
    // Rows are read and prepared in the background; the list fills once they arrive.
    const bool found = VantryTest::waitFor(
        [&] {
            for (const AXElement &window : read(application, AXAttribute::Windows).toElements()) {
                timeline = find(window, [](const AXElement &e) {
                    return read(e, AXAttribute::Title).toString() == QLatin1String("Timeline")
                           && read(e, AXAttribute::Children).toElements().size() >= 4;
                });
                if (timeline.isValid())
                    return true;
            }
            return false;
        },
        60000);
    ASSERT_TRUE(found) << "no timeline with items in the main window's accessibility tree:\n" << dump(application, 12).toStdString();

    std::vector<std::pair<QString, QString>> items;
    for (const AXElement &child : read(timeline, AXAttribute::Children).toElements()) {
        const QString title = read(child, AXAttribute::Title).toString();
        if (!title.isEmpty())
            items.emplace_back(title, read(child, AXAttribute::Description).toString());
    }
    const auto has = [&](const QString &title, int h0, int m0, int h1, int m1) {
        const QString times = VantryUI::timelineTimesDescription(today(h0, m0).toMSecsSinceEpoch(), today(h1, m1).toMSecsSinceEpoch(),
                                                                 QTimeZone::systemTimeZone());
        for (const auto &[t, description] : items)
            if (t == title && description.startsWith(times))
                return true;
        return false;
    };
    EXPECT_TRUE(has(QStringLiteral("Write the quarterly report"), 13, 0, 14, 30));
    EXPECT_TRUE(has(QStringLiteral("Quarterly Report.odt"), 9, 0, 9, 30));
    EXPECT_TRUE(has(QStringLiteral("Market News"), 9, 30, 10, 0));
    EXPECT_TRUE(has(QStringLiteral("Quarterly Report.odt"), 10, 0, 10, 45));
    // Placed by their times: the morning's items left of the afternoon's time entry.
    const auto left = [&](const QString &title) {
        for (const AXElement &child : read(timeline, AXAttribute::Children).toElements())
            if (read(child, AXAttribute::Title).toString() == title)
                return read(child, AXAttribute::Frame).toRect().left();
        return -1.0;
    };
    EXPECT_LT(left(QStringLiteral("Quarterly Report.odt")), left(QStringLiteral("Market News")));
    EXPECT_LT(left(QStringLiteral("Market News")), left(QStringLiteral("Write the quarterly report")));
    if (HasFailure())
        for (const auto &[title, description] : items)
            ADD_FAILURE() << "on the timeline: " << title.toStdString() << " | " << description.toStdString();
}
