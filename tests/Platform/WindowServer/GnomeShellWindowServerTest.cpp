// The GNOME backend against a stand-in for GNOME Shell with the tracker's extension, on the
// test's own session bus: what the extension says becomes the answers, and what any other
// connection says is refused.
#include "tests/support/TestEnvironment.h"

#include "Platform/WindowServer/GnomeShellExtension.h"
#include "Platform/WindowServer/GnomeShellWindowServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Platform;

struct ShellRect {
    int x = 0, y = 0, width = 0, height = 0;
};
Q_DECLARE_METATYPE(ShellRect)
Q_DECLARE_METATYPE(QList<ShellRect>)

QDBusArgument &operator<<(QDBusArgument &argument, const ShellRect &rect)
{
    argument.beginStructure();
    argument << rect.x << rect.y << rect.width << rect.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ShellRect &rect)
{
    argument.beginStructure();
    argument >> rect.x >> rect.y >> rect.width >> rect.height;
    argument.endStructure();
    return argument;
}

// The extension's object, answered on a thread of its own so that the backend's blocking calls
// from the test's thread get through.
class FakeFocusedWindow : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "info.norvaxel.VantryHelper.FocusedWindow")
public:
    QVariantMap state;
    QList<QVariantMap> windows;
    std::atomic<int> getCalls{0};
    std::atomic<int> listCalls{0};

public Q_SLOTS:
    QVariantMap Get()
    {
        ++getCalls;
        return state;
    }
    QList<QVariantMap> ListWindows()
    {
        ++listCalls;
        return windows;
    }
};

namespace {

const QString alphaId = QStringLiteral("info.norvaxel.tests.Alpha");

QVariantMap window(quint32 id, const QString &title, qint32 pid, const QString &appId = alphaId + QStringLiteral(".desktop"))
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("wm-class"), QStringLiteral("test-window.py")},
            {QStringLiteral("gtk-application-id"), alphaId},
            {QStringLiteral("app-id"), appId},
            {QStringLiteral("app-name"), QStringLiteral("Shell's Alpha")},
            {QStringLiteral("pid"), pid},
            {QStringLiteral("window-type"), 0u},
            {QStringLiteral("fullscreen"), false},
            {QStringLiteral("on-screen"), true},
            {QStringLiteral("geometry"), QVariant::fromValue(ShellRect{38, 62, 400, 337})}};
}

QVariantMap withMonitors(QVariantMap state, quint64 serial)
{
    state.insert(QStringLiteral("serial"), serial);
    state.insert(QStringLiteral("monitors"), QVariant::fromValue(QList<ShellRect>{{0, 0, 1280, 800}, {1280, 0, 1920, 1080}}));
    state.insert(QStringLiteral("monitor-scales"), QVariant::fromValue(QList<double>{1.0, 2.0}));
    return state;
}

// One connection of the bus standing for a program: GNOME Shell, or an intruder.
class Peer {
public:
    explicit Peer(const QString &name) : m_name(name)
    {
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
    }
    ~Peer()
    {
        m_connection.reset();
        QDBusConnection::disconnectFromBus(m_name);
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
    }

    QDBusConnection &bus() { return *m_connection; }
    bool own(const QString &name)
    {
        return bus()
                   .interface()
                   ->registerService(name, QDBusConnectionInterface::ReplaceExistingService, QDBusConnectionInterface::AllowReplacement)
                   .value()
               == QDBusConnectionInterface::ServiceRegistered;
    }
    void release(const QString &name) { bus().interface()->unregisterService(name); }

    FakeFocusedWindow &serveExtension()
    {
        m_thread = std::make_unique<QThread>();
        m_thread->start();
        m_object = std::make_unique<FakeFocusedWindow>();
        m_object->moveToThread(m_thread.get());
        bus().registerObject(GnomeShellExtension::objectPath, m_object.get(), QDBusConnection::ExportAllSlots);
        return *m_object;
    }

    // Sends Changed to the backend's connection alone, as the extension does.
    void sendChanged(const QVariantMap &state)
    {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(QDBusConnection::sessionBus().baseService(),
                                                                 GnomeShellExtension::objectPath, GnomeShellExtension::interfaceName,
                                                                 QStringLiteral("Changed"));
        signal << state;
        bus().send(signal);
    }

private:
    QString m_name;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<FakeFocusedWindow> m_object;
};

class GnomeShellWindowServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qDBusRegisterMetaType<ShellRect>();
        qDBusRegisterMetaType<QList<ShellRect>>();
        qDBusRegisterMetaType<QList<QVariantMap>>();
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test runs on a session bus of its own";
        dataDir = VantryTest::temporaryRoot() + QStringLiteral("/gnome-data-") + QString::number(++round);
        QDir().mkpath(dataDir + QStringLiteral("/applications"));
        QFile desktop(dataDir + QStringLiteral("/applications/") + alphaId + QStringLiteral(".desktop"));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Alpha Notes App\nExec=alpha\n");
        desktop.close();
        identity = std::make_unique<ApplicationIdentity>(QStringLiteral("/proc"), QStringList{dataDir});
        shell = std::make_unique<Peer>(QStringLiteral("fake-shell"));
        ASSERT_TRUE(shell->own(GnomeShellExtension::shellBusName));
    }

    void TearDown() override
    {
        backend.reset();
        shell.reset();
    }

    FakeFocusedWindow &startExtension(const QVariantMap &state)
    {
        FakeFocusedWindow &extension = shell->serveExtension();
        extension.state = state;
        EXPECT_TRUE(shell->own(GnomeShellExtension::busName));
        return extension;
    }

    GnomeShellWindowServer &makeBackend()
    {
        backend = std::make_unique<GnomeShellWindowServer>(QDBusConnection::sessionBus(), identity.get());
        return *backend;
    }

    std::optional<QString> frontTitle()
    {
        const auto window = backend->frontmostWindow();
        return window ? window->name : std::nullopt;
    }

    static inline int round = 0;
    const qint32 pid = qint32(QCoreApplication::applicationPid());
    QString dataDir;
    std::unique_ptr<ApplicationIdentity> identity;
    std::unique_ptr<Peer> shell;
    std::unique_ptr<GnomeShellWindowServer> backend;
};

TEST_F(GnomeShellWindowServerTest, TheExtensionsWindowIsTheFrontmostWithItsApplicationAndScreens)
{
    startExtension(withMonitors(window(7, QStringLiteral("Alpha Notes"), pid), 3));
    GnomeShellWindowServer &server = makeBackend();
    ASSERT_TRUE(GnomeShellWindowServer::extensionRuns());
    ASSERT_TRUE(server.isAvailable());

    const auto front = server.frontmost();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->window.windowNumber, 7u);
    EXPECT_EQ(front->window.name, QStringLiteral("Alpha Notes"));
    EXPECT_EQ(front->window.ownerPID, pid);
    EXPECT_EQ(front->window.layer, WindowInfo::NormalLayer);
    EXPECT_EQ(front->window.bounds, QRect(38, 62, 400, 337));
    EXPECT_TRUE(front->window.isOnScreen);
    // The desktop file the shell matched names the application.
    EXPECT_EQ(front->application.processIdentifier, pid);
    EXPECT_EQ(front->application.bundleIdentifier, alphaId);
    EXPECT_EQ(front->application.localizedName, QStringLiteral("Alpha Notes App"));
    EXPECT_EQ(front->window.ownerName, QStringLiteral("Alpha Notes App"));
    EXPECT_TRUE(front->application.isActive);
    EXPECT_EQ(server.frontmostWindowWithoutOwnerName()->ownerName, std::nullopt);

    const QList<Screen> screens = server.screens();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens.at(0).frame, QRect(0, 0, 1280, 800));
    EXPECT_EQ(screens.at(1).frame, QRect(1280, 0, 1920, 1080));
    EXPECT_EQ(screens.at(1).scale, 2.0);
}

TEST_F(GnomeShellWindowServerTest, ChangesArriveAsMessagesAndSamplesCallNothing)
{
    FakeFocusedWindow &extension = startExtension(withMonitors(window(7, QStringLiteral("Alpha Notes"), pid), 1));
    GnomeShellWindowServer &server = makeBackend();
    ASSERT_EQ(frontTitle(), QStringLiteral("Alpha Notes"));
    const int callsAtStart = extension.getCalls;

    shell->sendChanged(withMonitors(window(7, QStringLiteral("Alpha Notes — edited"), pid), 2));
    ASSERT_TRUE(VantryTest::waitFor([&] { return frontTitle() == QStringLiteral("Alpha Notes — edited"); }));
    shell->sendChanged(withMonitors(window(9, QStringLiteral("Beta Sheet"), pid, QString()), 3));
    ASSERT_TRUE(VantryTest::waitFor([&] { return frontTitle() == QStringLiteral("Beta Sheet"); }));
    EXPECT_EQ(server.frontmostWindow()->windowNumber, 9u);
    // Without the shell's match the application comes from the toolkit's id.
    EXPECT_EQ(server.frontmostApplication()->bundleIdentifier, alphaId);

    // A message older than the one taken (an answer overtaken by a change) changes nothing.
    shell->sendChanged(withMonitors(window(7, QStringLiteral("Stale"), pid), 2));
    shell->sendChanged(withMonitors({}, 4));
    ASSERT_TRUE(VantryTest::waitFor([&] { return !server.frontmost(); })) << "nothing has focus";
    EXPECT_FALSE(server.frontmostWindow());

    for (int sample = 0; sample < 50; ++sample)
        server.frontmost();
    // The window in front is the only window of its process the sampler needs.
    shell->sendChanged(withMonitors(window(11, QStringLiteral("Alpha Again"), pid), 5));
    ASSERT_TRUE(VantryTest::waitFor([&] { return frontTitle() == QStringLiteral("Alpha Again"); }));
    const auto own = server.onScreenWindowsOfProcess(pid);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->size(), 1);
    EXPECT_EQ(own->constFirst().name, QStringLiteral("Alpha Again"));
    EXPECT_EQ(extension.getCalls, callsAtStart);
    EXPECT_EQ(extension.listCalls, 0);
}

TEST_F(GnomeShellWindowServerTest, MessagesFromAnyOtherConnectionAreRefused)
{
    startExtension(withMonitors(window(7, QStringLiteral("Alpha Notes"), pid), 1));
    GnomeShellWindowServer &server = makeBackend();
    ASSERT_EQ(frontTitle(), QStringLiteral("Alpha Notes"));

    Peer intruder(QStringLiteral("intruder"));
    intruder.sendChanged(withMonitors(window(66, QStringLiteral("Forged Window"), pid), 99));
    ASSERT_TRUE(VantryTest::waitFor([&] { return server.refusedMessageCount() == 1; }));
    EXPECT_EQ(frontTitle(), QStringLiteral("Alpha Notes"));

    // The shell's own next message still counts.
    shell->sendChanged(withMonitors(window(7, QStringLiteral("Alpha Notes 2"), pid), 2));
    ASSERT_TRUE(VantryTest::waitFor([&] { return frontTitle() == QStringLiteral("Alpha Notes 2"); }));
}

TEST_F(GnomeShellWindowServerTest, AnExtensionNameNotOwnedByTheShellIsNotBelieved)
{
    // Another program took the extension's name: GNOME Shell has not loaded the extension.
    Peer impostor(QStringLiteral("impostor"));
    FakeFocusedWindow &fake = impostor.serveExtension();
    fake.state = withMonitors(window(66, QStringLiteral("Forged Window"), pid), 1);
    ASSERT_TRUE(impostor.own(GnomeShellExtension::busName));
    GnomeShellWindowServer &server = makeBackend();
    EXPECT_FALSE(GnomeShellWindowServer::extensionRuns());
    EXPECT_FALSE(server.isAvailable());
    EXPECT_FALSE(server.frontmost());
    EXPECT_EQ(fake.getCalls, 0) << "nothing is asked of it";
    impostor.sendChanged(withMonitors(window(66, QStringLiteral("Forged Window"), pid), 2));
    ASSERT_TRUE(VantryTest::waitFor([&] { return server.refusedMessageCount() == 1; }));
    EXPECT_FALSE(server.frontmost());
    EXPECT_FALSE(server.windowList(true, true));
}

TEST_F(GnomeShellWindowServerTest, TheExtensionGoingAndComingBackIsFollowed)
{
    GnomeShellWindowServer &server = makeBackend();
    EXPECT_FALSE(server.isAvailable()) << "enabled, but loaded only at the next login";
    EXPECT_FALSE(server.frontmost());

    FakeFocusedWindow &extension = startExtension(withMonitors(window(7, QStringLiteral("Alpha Notes"), pid), 1));
    ASSERT_TRUE(VantryTest::waitFor([&] { return frontTitle() == QStringLiteral("Alpha Notes"); }));
    EXPECT_TRUE(server.isAvailable());
    EXPECT_EQ(extension.getCalls, 1);

    shell->release(GnomeShellExtension::busName);
    ASSERT_TRUE(VantryTest::waitFor([&] { return !server.isAvailable(); }));
    EXPECT_FALSE(server.frontmost()) << "what the old extension said is forgotten";
}

TEST_F(GnomeShellWindowServerTest, TheWindowListComesFromOneCallKeptForASecond)
{
    FakeFocusedWindow &extension = startExtension(withMonitors(window(7, QStringLiteral("Alpha Notes"), pid), 1));
    QVariantMap dialog = window(8, QStringLiteral("Alpha Options"), pid);
    dialog.insert(QStringLiteral("window-type"), 4u);
    QVariantMap minimised = window(9, QStringLiteral("Alpha Hidden"), pid);
    minimised.insert(QStringLiteral("on-screen"), false);
    QVariantMap panel = window(10, QStringLiteral("Panel"), 0, QString());
    panel.insert(QStringLiteral("window-type"), 2u);
    panel.insert(QStringLiteral("gtk-application-id"), QString());
    panel.insert(QStringLiteral("wm-class"), QStringLiteral("panel"));
    extension.windows = {window(7, QStringLiteral("Alpha Notes"), pid), dialog, minimised, panel};
    GnomeShellWindowServer &server = makeBackend();

    const auto all = server.windowList(false, false);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 4);
    EXPECT_EQ(all->at(1).layer, WindowInfo::ModalPanelLayer);
    EXPECT_EQ(all->at(3).layer, WindowInfo::DockLayer);
    EXPECT_EQ(all->at(3).ownerPID, -1);
    const auto shown = server.windowList(true, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), 3) << "the minimised window is not on screen";

    const QList<RunningApplication> applications = server.runningApplications();
    ASSERT_EQ(applications.size(), 2);
    EXPECT_EQ(applications.at(0).processIdentifier, pid);
    EXPECT_TRUE(applications.at(0).isActive);
    EXPECT_EQ(applications.at(0).activationPolicy, RunningApplication::ActivationPolicy::Regular);
    EXPECT_EQ(applications.at(1).activationPolicy, RunningApplication::ActivationPolicy::Accessory);
    EXPECT_EQ(server.runningApplicationsWithBundleIdentifier(alphaId).size(), 1);
    EXPECT_EQ(extension.listCalls, 1) << "one call serves the questions of one moment";
}

TEST(GnomeShellExtensionTest, EachShellGetsTheFormItLoads)
{
    struct Case {
        int shell;
        bool module;
        QStringList versions;
    };
    const QList<Case> cases = {
        {43, false, {"43", "44"}},
        {44, false, {"43", "44"}},
        {45, true, {"45", "46", "47", "48", "49"}},
        {49, true, {"45", "46", "47", "48", "49"}},
        {52, true, {"45", "46", "47", "48", "49", "52"}},
    };
    for (const Case &c : cases) {
        const auto files = GnomeShellExtension::files(c.shell);
        ASSERT_EQ(files.keys(), (QStringList{"extension.js", "metadata.json"})) << c.shell;
        const QByteArray script = files.value("extension.js");
        EXPECT_EQ(script.contains("export default class"), c.module) << c.shell;
        EXPECT_EQ(script.contains("imports.gi"), !c.module) << c.shell;
        EXPECT_TRUE(script.contains("class FocusedWindowExporter")) << c.shell;
        const QJsonObject metadata = QJsonDocument::fromJson(files.value("metadata.json")).object();
        EXPECT_EQ(metadata.value("uuid").toString(), GnomeShellExtension::uuid);
        EXPECT_EQ(metadata.value("shell-version").toVariant().toStringList(), c.versions) << c.shell;
    }
    EXPECT_TRUE(GnomeShellExtension::files(42).isEmpty());
    EXPECT_EQ(GnomeShellExtension::majorVersion("43.9"), 43);
    EXPECT_EQ(GnomeShellExtension::majorVersion("45.beta"), 45);
    EXPECT_EQ(GnomeShellExtension::majorVersion("shell"), std::nullopt);
}

// The shell here runs one form; gjs, with the shell's libraries, loads both as the shells do:
// the script for 43 and 44, the module (with a stand-in for the shell's Extension class) for 45 on.
TEST(GnomeShellExtensionTest, BothFormsLoadAndGiveTheShellAnExtension)
{
    const QStringList typelibs{QStringLiteral("/usr/lib/x86_64-linux-gnu/mutter-11"), QStringLiteral("/usr/lib/gnome-shell")};
    if (QStandardPaths::findExecutable(QStringLiteral("gjs")).isEmpty() || !QFile::exists(typelibs.first())
        || !QFile::exists(typelibs.last()))
        GTEST_SKIP() << "needs gjs and the libraries of GNOME Shell 43 (gjs, gnome-shell)";
    QTemporaryDir folder;
    const auto write = [&](const QString &name, const QByteArray &contents) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    };
    QByteArray module = GnomeShellExtension::files(46).value("extension.js");
    ASSERT_TRUE(module.contains("resource:///org/gnome/shell/extensions/extension.js"));
    module.replace("resource:///org/gnome/shell/extensions/extension.js", "./extension-base.js");
    ASSERT_TRUE(write("module.js", module));
    ASSERT_TRUE(write("extension-base.js", "export class Extension { constructor(metadata) { this.metadata = metadata; } }\n"));
    ASSERT_TRUE(write("module-driver.js", "import Extension from './module.js';\n"
                                          "const extension = new Extension({uuid: 'x'});\n"
                                          "print(typeof extension.enable, typeof extension.disable);\n"));
    ASSERT_TRUE(write("legacy.js", GnomeShellExtension::files(43).value("extension.js")));
    ASSERT_TRUE(write("legacy-driver.js", "imports.searchPath.unshift('.');\n"
                                          "const extension = imports.legacy.init();\n"
                                          "print(typeof extension.enable, typeof extension.disable);\n"));
    const struct {
        QStringList arguments;
    } runs[] = {{{QStringLiteral("-m"), QStringLiteral("module-driver.js")}}, {{QStringLiteral("legacy-driver.js")}}};
    for (const auto &run : runs) {
        QProcess gjs;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GI_TYPELIB_PATH"), typelibs.join(QLatin1Char(':')));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), typelibs.join(QLatin1Char(':')));
        gjs.setProcessEnvironment(environment);
        gjs.setWorkingDirectory(folder.path());
        gjs.start(QStringLiteral("gjs"), run.arguments);
        ASSERT_TRUE(gjs.waitForFinished(30000));
        EXPECT_EQ(gjs.exitCode(), 0) << gjs.readAllStandardError().toStdString();
        EXPECT_EQ(gjs.readAllStandardOutput().trimmed(), QByteArray("function function")) << run.arguments.join(' ').toStdString();
    }
}

TEST(GnomeShellExtensionTest, InstallingWritesTheUsersExtensionFolderAndNoticesChanges)
{
    ASSERT_TRUE(GnomeShellExtension::folder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_FALSE(GnomeShellExtension::isInstalled(43));
    QString error;
    ASSERT_TRUE(GnomeShellExtension::install(43, &error)) << error.toStdString();
    EXPECT_TRUE(GnomeShellExtension::isInstalled(43));
    EXPECT_FALSE(GnomeShellExtension::isInstalled(46)) << "another shell needs the other form";
    QFile script(GnomeShellExtension::folder() + "/extension.js");
    ASSERT_TRUE(script.open(QIODevice::Append));
    script.write("// changed\n");
    script.close();
    EXPECT_FALSE(GnomeShellExtension::isInstalled(43));
    ASSERT_TRUE(GnomeShellExtension::install(43));
    EXPECT_TRUE(GnomeShellExtension::isInstalled(43));
}

} // namespace

#include "GnomeShellWindowServerTest.moc"
