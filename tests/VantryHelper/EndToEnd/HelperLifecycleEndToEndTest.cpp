// The real tracker on the test's own display, buses and XDG folders, recording a real X11 window:
// it records while its launch-at-login question waits for an answer, asks its questions in a
// first session once onboarding completes in the main application, tells in its tray and in a
// notification that it cannot open a damaged database and records once the database is good
// again, and SIGTERM (a logout) in the middle of its writes ends it with status 0, the database
// whole and every committed sample kept, also while another program holds the database's write
// lock. The score in its menu is today's whenever the menu opens.
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "AtSpiTestBus.h"
#include "support/OutsideWriteLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <map>
#include <memory>
#include <sys/types.h>

using namespace Platform;

namespace {

const QString frontTitle = QStringLiteral("Orderly Notes");
const QString launchAtLoginQuestion = QStringLiteral("Would you like to have the Vantry tracker app launch automatically at login?");

QStringList sanitizerReports(const QString &standardError)
{
    QStringList found;
    for (const QString &line : standardError.split(u'\n'))
        if (line.contains(QLatin1String("AddressSanitizer")) || line.contains(QLatin1String("LeakSanitizer"))
            || line.contains(QLatin1String("runtime error:")))
            found << line;
    return found;
}

// The tracker as the desktop starts it at login.
class RunningHelper {
public:
    ~RunningHelper() { stop(); }
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
        return process.waitForStarted(10000);
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(20000))
            process.kill();
        process.waitForFinished(5000);
    }
    QString standardError()
    {
        m_errors += process.readAllStandardError();
        return QString::fromUtf8(m_errors);
    }

    QProcess process;

private:
    QByteArray m_errors;
};

// A tray on the test's bus (FakeStatusNotifierWatcher), and the tracker's item in it as a panel
// reads it: its tool tip, and its menu's items as the menu opens.
class Tray {
public:
    struct Item {
        QString label;
        bool enabled = true;
        bool visible = true;
        int id = 0;
    };

    ~Tray()
    {
        m_watcher.closeWriteChannel();
        if (!m_watcher.waitForFinished(3000))
            m_watcher.kill();
    }
    bool start()
    {
        m_watcher.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeStatusNotifierWatcher"));
        m_watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_watcher.start();
        return VantryTest::waitFor([&] { return m_watcher.canReadLine(); }, 10000)
               && QString::fromUtf8(m_watcher.readLine()).trimmed() == QLatin1String("ready");
    }

    // The service of the item that the process with pid registered, or nothing yet.
    QString itemOf(qint64 pid) const
    {
        const QVariant registered = get(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                                        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems"));
        for (const QString &item : qdbus_cast<QStringList>(registered)) {
            const QString service = item.section(u'/', 0, 0);
            if (QDBusConnection::sessionBus().interface()->servicePid(service).value() == pid)
                return service;
        }
        return {};
    }
    // The tool tip's title and text, one line each.
    static QString toolTip(const QString &item)
    {
        const QVariant value = get(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                                   QStringLiteral("ToolTip"));
        const QDBusArgument argument = value.value<QDBusArgument>();
        QString icon, title, text;
        argument.beginStructure();
        argument >> icon;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> text;
        argument.endStructure();
        return QStringList{title, text}.filter(QRegularExpression(QStringLiteral("."))).join(u'\n');
    }
    // The menu's items, top level, after the menu opened.
    static QList<Item> menu(const QString &item)
    {
        const QString path = menuPath(item);
        QDBusMessage aboutToShow = QDBusMessage::createMethodCall(item, path, dbusMenu, QStringLiteral("AboutToShow"));
        aboutToShow << 0;
        QDBusConnection::sessionBus().call(aboutToShow, QDBus::Block, 5000);
        QDBusMessage getLayout = QDBusMessage::createMethodCall(item, path, dbusMenu, QStringLiteral("GetLayout"));
        getLayout << 0 << -1 << QStringList();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(getLayout, QDBus::Block, 5000);
        QList<Item> items;
        if (reply.arguments().size() < 2)
            return items;
        const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
        int id = 0;
        QVariantMap properties;
        root.beginStructure();
        root >> id >> properties;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            const QDBusArgument entry = child.variant().value<QDBusArgument>();
            QVariantMap childProperties;
            entry.beginStructure();
            entry >> id >> childProperties;
            // Its own children come with its submenu's opening.
            entry.endStructure();
            if (childProperties.value(QStringLiteral("type")) == QLatin1String("separator"))
                continue;
            items.append({childProperties.value(QStringLiteral("label")).toString().remove(u'_'),
                          childProperties.value(QStringLiteral("enabled"), true).toBool(),
                          childProperties.value(QStringLiteral("visible"), true).toBool(), id});
        }
        root.endArray();
        root.endStructure();
        return items;
    }
    static std::optional<Item> menuItem(const QString &item, const QString &label)
    {
        for (const Item &entry : menu(item))
            if (entry.label == label)
                return entry;
        return std::nullopt;
    }

    // Clicks the menu's item with that label, as a panel does; answers whether there was one.
    static bool click(const QString &item, const QString &label)
    {
        const auto entry = menuItem(item, label);
        if (!entry)
            return false;
        QDBusMessage event = QDBusMessage::createMethodCall(item, menuPath(item), dbusMenu, QStringLiteral("Event"));
        event << entry->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
        return QDBusConnection::sessionBus().call(event, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

private:
    static inline const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");

    static QString menuPath(const QString &item)
    {
        return qdbus_cast<QDBusObjectPath>(
                   get(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")))
            .path();
    }

    static QVariant get(const QString &service, const QString &path, const QString &interface, const QString &name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << interface << name;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    QProcess m_watcher;
};

// The calls of one method ("Notify", "CloseNotification") that the test's notification server
// (FakeNotificationServer) was given.
QJsonArray notificationCalls(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/control"),
                                                       QStringLiteral("info.norvaxel.test.FakeNotifications"), QStringLiteral("Calls"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    QJsonArray calls;
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array())
        if (entry[QStringLiteral("method")] == method)
            calls.append(entry);
    return calls;
}
QJsonArray shownNotifications()
{
    return notificationCalls(QStringLiteral("Notify"));
}

// The window the user works in: a real X11 client, given the input focus as a window manager
// gives it on a click.
class FrontWindow {
public:
    bool start()
    {
        m_process.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), frontTitle, QStringLiteral("Plan for Tuesday")});
        return m_process.waitForStarted(10000) && focus();
    }
    bool focus()
    {
        return VantryTest::waitFor([] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^") + frontTitle + u'$'});
            if (!search.waitForFinished(5000))
                return false;
            const QByteArray window = search.readAllStandardOutput().split('\n').value(0).trimmed();
            if (window.isEmpty())
                return false;
            QProcess focus;
            focus.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::fromLatin1(window)});
            return focus.waitForFinished(5000) && focus.exitCode() == 0;
        });
    }
    ~FrontWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

class HelperLifecycleEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skipReason = AtSpiTestBus::start(); }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        Accessibility::setBackend(&backend);
        // A returning user; the Accessibility offer is not the question these tests are about.
        VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
        VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
        ASSERT_TRUE(front.start()) << "the X11 window did not start";
    }
    void TearDown() override
    {
        helper.stop();
        Accessibility::setBackend(nullptr);
    }

    // The recorded activities of the window in front, by id, with their ends.
    static std::map<qint64, QDateTime> recordedFront()
    {
        std::map<qint64, QDateTime> found;
        const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        if (!QFile::exists(path))
            return found;
        try {
            VantryDatabase::Database::Options options;
            options.path = path;
            options.observeExternalChanges = false;
            VantryDatabase::Database db(options);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            for (const auto &a :
                 VantryDatabase::AppActivityWithStrings::fetch(db, VantryDatabase::DateRange(now.addSecs(-3600), now.addSecs(60))))
                if (a.activity.windowTitle == frontTitle)
                    found[a.activity.id.rawValue] = a.activity.endDate;
        } catch (...) {
        }
        return found;
    }
    // Waits until the window in front is recorded up to moment.
    static bool recordsUntil(const QDateTime &moment)
    {
        return VantryTest::waitFor(
            [&] {
                const QDateTime end = latestEnd(recordedFront());
                return end.isValid() && end >= moment;
            },
            60000);
    }
    static QDateTime latestEnd(const std::map<qint64, QDateTime> &rows)
    {
        QDateTime latest;
        for (const auto &[id, end] : rows)
            if (!latest.isValid() || end > latest)
                latest = end;
        return latest;
    }
    static QString integrity()
    {
        VantryDatabase::Database::Options options;
        options.path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        options.observeExternalChanges = false;
        return VantryDatabase::Database(options).integrityCheck();
    }

    static inline QString skipReason;
    AtSpiAccessibility backend;
    FrontWindow front;
    RunningHelper helper;
};

TEST_F(HelperLifecycleEndToEndTest, WithItsLaunchAtLoginQuestionOpenTheTrackerRecordsTheWindowInFront)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(false, QStringLiteral("dontAskToLaunchAtLogin"));
    ASSERT_TRUE(helper.start());
    const AXElement application = Accessibility::createApplication(qint32(helper.process.processId()));
    const auto question = [&] { return AtSpiTest::findAll(application, AtSpiTest::titled(launchAtLoginQuestion)).size() == 1; };
    ASSERT_TRUE(VantryTest::waitFor(question, 60000)) << "the question did not show";
    // The question took the focus when it opened; the user goes back to work without answering.
    ASSERT_TRUE(front.focus());
    const QDateTime backAtWork = QDateTime::currentDateTimeUtc();

    EXPECT_TRUE(recordsUntil(backAtWork.addSecs(4))) << "the window in front was not recorded while the question was open";
    EXPECT_TRUE(question()) << "still unanswered";
    EXPECT_TRUE(sanitizerReports(helper.standardError()).isEmpty());
}

// A first session: the main application starts the tracker before the user goes through
// onboarding. The tracker records from the start and asks nothing; once onboarding completes it
// asks, recording on while the question waits, and Escape answers it without launching at login.
TEST_F(HelperLifecycleEndToEndTest, InAFirstSessionTheQuestionsComeOnceOnboardingCompletes)
{
    auto &mainApp = VantryLegacy::MainAppPreferences::sharedInstance();
    mainApp.setOnboardingHasCompleted(false);
    VantryLegacy::HelperPreferences::sharedInstance().set(false, QStringLiteral("dontAskToLaunchAtLogin"));
    ASSERT_TRUE(helper.start());
    ASSERT_TRUE(front.focus());
    const AXElement application = Accessibility::createApplication(qint32(helper.process.processId()));
    const auto questions = [&] { return AtSpiTest::findAll(application, AtSpiTest::titled(launchAtLoginQuestion)).size(); };
    const QDateTime started = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(recordsUntil(started.addSecs(2))) << "nothing was recorded before onboarding";
    EXPECT_EQ(questions(), 0u) << "asked before onboarding completed";

    mainApp.setOnboardingHasCompleted(true);
    ASSERT_TRUE(VantryTest::waitFor([&] { return questions() == 1; }, 30000)) << "no question once onboarding completed";
    ASSERT_TRUE(front.focus());
    const QDateTime backAtWork = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(recordsUntil(backAtWork.addSecs(3))) << "recording stopped while the question was open";

    // The question's window takes the keyboard, and Escape answers it.
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(helper.process.processId())});
    ASSERT_TRUE(search.waitForFinished(5000));
    const QByteArray window = search.readAllStandardOutput().split('\n').value(0).trimmed();
    ASSERT_FALSE(window.isEmpty()) << "the question has no window";
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(VantryTest::waitFor([&] { return questions() == 0; }, 15000)) << "Escape did not answer the question";
    const QString autostart = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart");
    EXPECT_TRUE(QDir(autostart).entryList(QDir::Files).isEmpty()) << "Escape switched launching at login on";
    EXPECT_TRUE(sanitizerReports(helper.standardError()).isEmpty());
}

// A damaged database: the tracker's tray says that nothing is recorded and why, the commands
// that need the database are off, and a notification tells it once. Once a good database takes
// the damaged one's place (the user restored a backup), the tracker records without a restart.
TEST_F(HelperLifecycleEndToEndTest, ADamagedDatabaseIsToldInTheTrayUntilAGoodOneTakesItsPlace)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(8192, 'x'));
    }
    Tray tray;
    ASSERT_TRUE(tray.start()) << "the tray did not start";
    QProcess notificationServer;
    notificationServer.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeNotificationServer"));
    notificationServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    notificationServer.start();
    ASSERT_TRUE(VantryTest::waitFor([&] { return notificationServer.canReadLine(); }, 10000));
    ASSERT_EQ(QString::fromUtf8(notificationServer.readLine()).trimmed(), QStringLiteral("ready"));
    const auto stopServer = qScopeGuard([&] {
        helper.stop();
        notificationServer.closeWriteChannel();
        if (!notificationServer.waitForFinished(3000))
            notificationServer.kill();
        // The tests after this one start on a database of their own.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
    });

    ASSERT_TRUE(helper.start());
    QString item;
    ASSERT_TRUE(VantryTest::waitFor([&] { return !(item = tray.itemOf(helper.process.processId())).isEmpty(); }, 60000))
        << "the tracker has no tray item";
    const QString notRecording = QStringLiteral("Not recording: Vantry cannot open its database");
    const QString reason = QStringLiteral("The file is damaged or is not a Vantry database.");
    ASSERT_TRUE(VantryTest::waitFor([&] { return Tray::toolTip(item).contains(notRecording); }, 30000))
        << Tray::toolTip(item).toStdString();
    EXPECT_TRUE(Tray::toolTip(item).contains(reason)) << Tray::toolTip(item).toStdString();
    EXPECT_FALSE(Tray::toolTip(item).contains(QStringLiteral("Tracking your activities")));
    const auto firstItem = Tray::menuItem(item, notRecording);
    ASSERT_TRUE(firstItem) << "the menu does not say it";
    EXPECT_TRUE(firstItem->visible);
    ASSERT_TRUE(Tray::menuItem(item, reason));
    EXPECT_TRUE(Tray::menuItem(item, reason)->visible);
    const auto startTimer = Tray::menuItem(item, QStringLiteral("Start Timer…"));
    ASSERT_TRUE(startTimer);
    EXPECT_FALSE(startTimer->enabled);
    ASSERT_TRUE(VantryTest::waitFor([] { return !shownNotifications().isEmpty(); }, 15000)) << "no notification";
    const QJsonArray told = shownNotifications();
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(told.at(0)[QStringLiteral("summary")].toString(), QStringLiteral("Vantry is not recording"));
    EXPECT_TRUE(told.at(0)[QStringLiteral("body")].toString().contains(reason));
    {
        QFile still(path);
        ASSERT_TRUE(still.open(QIODevice::ReadOnly));
        EXPECT_EQ(still.readAll(), QByteArray(8192, 'x')) << "the damaged file was changed";
    }

    // The user restores a backup: a good database takes the damaged one's place.
    const QString restored = QFileInfo(path).absolutePath() + QStringLiteral("/restored.sqlite");
    {
        VantryDatabase::Database::Options options;
        options.path = restored;
        options.observeExternalChanges = false;
        VantryDatabase::Database db(options);
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(restored, path));
    ASSERT_TRUE(front.focus());
    const QDateTime repaired = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(VantryTest::waitFor([&] { return Tray::toolTip(item) == QStringLiteral("Tracking your activities"); }, 60000))
        << Tray::toolTip(item).toStdString();
    EXPECT_TRUE(recordsUntil(repaired.addSecs(2))) << "nothing was recorded once the database was good";
    const auto enabledAgain = Tray::menuItem(item, QStringLiteral("Start Timer…"));
    ASSERT_TRUE(enabledAgain);
    EXPECT_TRUE(enabledAgain->enabled);
    EXPECT_FALSE(Tray::menuItem(item, notRecording));
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            for (const QJsonValue &closed : notificationCalls(QStringLiteral("CloseNotification")))
                if (closed[QStringLiteral("id")] == told.at(0)[QStringLiteral("id")])
                    return true;
            return false;
        },
        10000))
        << "the notification stayed once the database was good";
    EXPECT_EQ(shownNotifications().size(), 1) << "told more than once";
    EXPECT_EQ(helper.process.state(), QProcess::Running) << "the tracker restarted or ended";
    EXPECT_TRUE(sanitizerReports(helper.standardError()).isEmpty());
}

// "Open Vantry" in the tray starts the Vantry beside the tracker, with no desktop entry of it
// installed.
TEST_F(HelperLifecycleEndToEndTest, OpenVantryInTheTrayStartsTheVantryBesideTheTracker)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    const QString vantry = QStringLiteral("info.norvaxel.Vantry2");
    ASSERT_FALSE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/info.norvaxel.Vantry2.desktop")));
    Tray tray;
    ASSERT_TRUE(tray.start()) << "the tray did not start";
    ASSERT_TRUE(helper.start());
    QString item;
    ASSERT_TRUE(VantryTest::waitFor([&] { return !(item = tray.itemOf(helper.process.processId())).isEmpty(); }, 60000))
        << "the tracker has no tray item";
    auto *bus = QDBusConnection::sessionBus().interface();
    ASSERT_FALSE(bus->isServiceRegistered(vantry).value());

    ASSERT_TRUE(Tray::click(item, QStringLiteral("Open Vantry")));
    const bool started = VantryTest::waitFor([&] { return bus->isServiceRegistered(vantry).value(); }, 60000);
    const uint pid = bus->servicePid(vantry).value();
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (pid > 0) {
        ::kill(pid_t(pid), SIGTERM);
        VantryTest::waitFor([&] { return !bus->isServiceRegistered(vantry).value(); }, 20000);
    }
    ASSERT_TRUE(started) << "Vantry did not start";
    EXPECT_EQ(executable, QFileInfo(VantryTest::programPath(QStringLiteral("Vantry"))).canonicalFilePath());
    EXPECT_TRUE(sanitizerReports(helper.standardError()).isEmpty());
}

// SIGTERM at several moments: while samples are simply being written, and while another
// program's write lock holds them back, released within the end's bound or only after it.
TEST_F(HelperLifecycleEndToEndTest, SigtermInTheMiddleOfItsWritesEndsWithStatusZeroAndKeepsEveryCommittedSample)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    const struct {
        const char *name;
        int lockedBeforeMs;  // the outside lock is taken this long before SIGTERM; -1: no lock
        int releasedAfterMs; // and released this long after it
        bool heldSamplesKept;
    } runs[] = {
        {"writing", -1, 0, true},
        {"writing, a moment later", -1, 0, true},
        {"under a lock released within the bound", 2500, 700, true},
        {"under a lock released at once", 1500, 0, true},
        {"under a lock held past the bound", 1500, 4000, false},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(helper.start());
        ASSERT_TRUE(front.focus());
        const QDateTime started = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(recordsUntil(started.addSecs(2))) << "nothing was recorded";

        std::unique_ptr<VantryTest::OutsideWriteLock> lock;
        QDateTime locked;
        if (run.lockedBeforeMs >= 0) {
            lock = std::make_unique<VantryTest::OutsideWriteLock>(VantryDatabase::DatabaseLocation::defaultDatabasePath());
            ASSERT_TRUE(lock->take());
            locked = QDateTime::currentDateTimeUtc();
            QThread::msleep(run.lockedBeforeMs);
        } else {
            QThread::msleep(700);
        }
        const std::map<qint64, QDateTime> committed = recordedFront();
        ASSERT_FALSE(committed.empty());
        ASSERT_EQ(::kill(pid_t(helper.process.processId()), SIGTERM), 0);
        if (lock) {
            QThread::msleep(run.releasedAfterMs);
            lock->release();
        }
        ASSERT_TRUE(helper.process.waitForFinished(20000)) << "the tracker did not end";
        EXPECT_EQ(helper.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.process.exitCode(), 0);
        const QStringList reports = sanitizerReports(helper.standardError());
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
        lock.reset();

        EXPECT_EQ(integrity(), QStringLiteral("ok"));
        const std::map<qint64, QDateTime> after = recordedFront();
        for (const auto &[id, end] : committed) {
            const auto kept = after.find(id);
            ASSERT_NE(kept, after.end()) << "a committed activity is gone";
            EXPECT_GE(kept->second, end) << "a committed activity lost time";
        }
        // Samples taken under the lock carry their own times, so they show as time after it was taken.
        if (locked.isValid() && run.heldSamplesKept) {
            EXPECT_GT(latestEnd(after), locked) << "the samples the lock held back were not written at the end";
        } else if (locked.isValid()) {
            EXPECT_LE(latestEnd(after), locked) << "written under a lock that was never given back";
        }
        helper.stop();
    }
}

// The score in the tray's menu is today's whenever the menu opens, also right after another
// program recorded more of the day; the tracker keeps it between openings only.
TEST_F(HelperLifecycleEndToEndTest, TheTraysScoreIsTodaysWheneverTheMenuOpens)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (QDateTime(now.date(), QTime(0, 0)).secsTo(now) < 3600)
        GTEST_SKIP() << "the day is too young for the test's hour of records";
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // A day of the test's own records only, also for the tests after it.
    const auto removeDatabase = [&] {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
    };
    removeDatabase();
    const auto cleanUp = qScopeGuard([&] {
        helper.stop();
        removeDatabase();
    });
    VantryDatabase::Database::Options options;
    options.path = path;
    options.observeExternalChanges = false;
    // Twenty minutes on a new project from minutesAgo.
    const auto record = [&](const QString &project, double score, int minutesAgo) {
        VantryDatabase::PotentiallyMutableDatabase db(options);
        db.mutate([&](VantryDatabase::DatabaseMutator &m) {
            const auto created = m.insertProject(std::nullopt, project, std::nullopt, std::nullopt, QString(), score, false, std::nullopt,
                                                 {});
            VantryDatabase::AppActivity activity;
            activity.startDate = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            activity.endDate = activity.startDate.addSecs(20 * 60);
            activity.applicationID = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                     QStringLiteral("Editor"));
            activity.projectID = created.id;
            m.insertAppActivity(activity);
        });
    };
    // Before the tracker starts: twenty minutes on a project of score 100 %.
    record(QStringLiteral("Work"), 1, 50);
    Tray tray;
    ASSERT_TRUE(tray.start()) << "the tray did not start";
    ASSERT_TRUE(helper.start());
    QString item;
    ASSERT_TRUE(VantryTest::waitFor([&] { return !(item = tray.itemOf(helper.process.processId())).isEmpty(); }, 60000))
        << "the tracker has no tray item";
    // The window in front, recorded meanwhile on no project, weighs little against those minutes.
    const auto score = [&]() -> std::optional<int> {
        static const QRegularExpression pattern(QStringLiteral("^Productivity Score Today: (-?\\d+)%$"));
        for (const Tray::Item &entry : Tray::menu(item))
            if (const auto match = pattern.match(entry.label); match.hasMatch() && entry.visible)
                return match.captured(1).toInt();
        return std::nullopt;
    };
    const auto first = score();
    ASSERT_TRUE(first) << "the menu shows no score";
    EXPECT_GE(*first, 90);

    // Another program (the main window, a sync) records twenty minutes on a project of -100 %.
    record(QStringLiteral("News"), -1, 30);
    const auto second = score();
    ASSERT_TRUE(second) << "the menu shows no score";
    EXPECT_EQ(*second, 0) << "the menu showed the score read before";
    EXPECT_TRUE(sanitizerReports(helper.standardError()).isEmpty());
}

} // namespace
