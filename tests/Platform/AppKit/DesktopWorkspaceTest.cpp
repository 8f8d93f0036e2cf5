/*
 * Checks how DesktopWorkspace launches programs, opens files and links, and reveals a file in its
 * folder. Most tests build it with two callbacks that append to lists in the fixture, so a request
 * can be inspected without starting a program or viewer. One test uses a default-constructed
 * workspace to run a real script, and another puts a fake file manager on the session bus to see
 * the request and the fallback to the folder. The last test covers RecordingWorkspace, which takes
 * the place of the shared workspace while it is installed.
 */
#include "Platform/AppKit/DesktopWorkspace.h"
#include "Platform/AppKit/RecordingWorkspace.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Platform;

namespace {

// Stands in for the desktop's file manager on the test's private session bus.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Grows with each call and is never cleared, so an exact comparison only holds after the first
    // request.
    QStringList shown;
    bool fail = false;

public Q_SLOTS:
    // The slot's name and argument types form the D-Bus method that callers look up, so renaming
    // it breaks the call. The URIs are stored before the failure check, which means a failing call
    // is recorded too.
    void ShowItems(const QStringList &uris, const QString &)
    {
        shown += uris;
        if (fail)
            sendErrorReply(QDBusError::Failed, "cannot");
    }
};

class DesktopWorkspaceTest : public ::testing::Test {
protected:
    // Creates a file that exists but has no execute permission; the refusal test relies on that as
    // much as the opening tests rely on its existence.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath("report.pdf");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }

    // Both callbacks capture the fixture and report success, so a false result in a test comes
    // from the workspace's own checks. The returned object must not outlive the fixture.
    DesktopWorkspace workspace()
    {
        return DesktopWorkspace(
            [this](const QUrl &url) {
                opened << url;
                return true;
            },
            [this](const QString &program, const QStringList &arguments) {
                // Program and arguments are flattened into one list with the program first, so a
                // launch compares as a single command line.
                launched << (QStringList{program} + arguments);
                return true;
            });
    }

    // Installs an entry under the user's applications directory, which may not exist yet, hence
    // mkpath. A failed assertion here leaves only this helper; the calling test goes on.
    void writeDesktopFile(const QString &id, const QByteArray &contents)
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(dir);
        QFile f(dir + "/" + id + ".desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    QTemporaryDir folder;
    QString file;
    QList<QUrl> opened;
    QList<QStringList> launched;
};

TEST_F(DesktopWorkspaceTest, OpensApplicationsByDesktopIdFromTheirExecLine)
{
    // The quotes keep the path with its space as one word, and %U must vanish because no URLs are
    // passed.
    writeDesktopFile("info.norvaxel.VantryTest", "[Desktop Entry]\nType=Application\nName=Vantry\n"
                                                 "Exec=\"/opt/Vantry Test/bin/vantry\" %U\n");
    auto ws = workspace();
    EXPECT_TRUE(ws.openApplication("info.norvaxel.VantryTest", {"--fromCrashRecovery"}));
    // The id is accepted with or without its ".desktop" suffix.
    EXPECT_TRUE(ws.openApplication("info.norvaxel.VantryTest.desktop"));
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0], QStringList({"/opt/Vantry Test/bin/vantry", "--fromCrashRecovery"}));
    EXPECT_EQ(launched[1], QStringList({"/opt/Vantry Test/bin/vantry"}));
}

TEST_F(DesktopWorkspaceTest, RefusesWhatCannotBeLaunchedSafely)
{
    // Two entries that exist but must be refused: one Exec line never closes its quote, the other
    // is marked Hidden, which the desktop entry format treats as deleted.
    writeDesktopFile("broken", "[Desktop Entry]\nName=Broken\nExec=\"unterminated\n");
    writeDesktopFile("hidden", "[Desktop Entry]\nName=Hidden\nHidden=true\nExec=hidden\n");
    auto ws = workspace();
    EXPECT_FALSE(ws.openApplication("broken"));
    EXPECT_FALSE(ws.openApplication("hidden"));
    EXPECT_FALSE(ws.openApplication("no.such.app"));
    EXPECT_FALSE(ws.openApplication("../../etc/passwd"));
    EXPECT_FALSE(ws.openApplication(file)); // not executable
    EXPECT_FALSE(ws.openApplication(""));
    // The launcher callback was never reached, so each refusal happened before any attempt to
    // start something.
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(DesktopWorkspaceTest, StartsExecutablesDetachedForReal)
{
    const QString marker = folder.filePath("started");
    const QString script = folder.filePath("app.sh");
    {
        // The inner scope closes the script before it runs; a file still open for writing may be
        // unflushed, and Linux refuses to execute it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$1\" > \"$2\"\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    DesktopWorkspace real;
    // The first argument holds characters a shell would act on. It has to arrive as one literal
    // string, which the script then writes to the marker path given as the second.
    ASSERT_TRUE(real.openApplication(script, {"hello; rm -rf /", marker}));
    // The process is detached, so its result is polled for. Size is tested rather than existence
    // because the shell's redirection creates the file before echo fills it.
    ASSERT_TRUE(VantryTest::waitFor([&] { return QFile(marker).size() > 0; }));
    QFile result(marker);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "hello; rm -rf /\n");
}

TEST_F(DesktopWorkspaceTest, OpensOnlyFilesThatExist)
{
    auto ws = workspace();
    EXPECT_TRUE(ws.openFile(file));
    EXPECT_FALSE(ws.openFile(folder.filePath("missing.pdf")));
    EXPECT_TRUE(ws.open(QUrl("https://example.com/help")));
    EXPECT_FALSE(ws.open(QUrl("no scheme")));
    // Two of the four requests got through, the existing file and the https link; the missing file
    // and the URL without a scheme never reached the callback.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(file));
}

TEST_F(DesktopWorkspaceTest, SelectFileAsksTheFileManagerToShowIt)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeFileManager manager;
    // The object is registered before the service name, so whoever finds the name also finds the
    // object behind it.
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));

    auto ws = workspace();
    EXPECT_TRUE(ws.selectFile(file));
    ASSERT_TRUE(VantryTest::waitFor([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown, QStringList({QUrl::fromLocalFile(file).toString()}));
    // When the file manager accepts the request, the folder must not be opened as well.
    EXPECT_TRUE(opened.isEmpty());

    // A file manager that fails still leaves the user with the folder.
    manager.fail = true;
    // The result is still true although the manager will answer with an error; the fallback opens
    // the containing folder once that error is known, so the test waits for it.
    EXPECT_TRUE(ws.selectFile(file));
    ASSERT_TRUE(VantryTest::waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(folder.path()));

    // Giving up the name matters to the next test, which expects no file manager on the bus.
    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
}

TEST_F(DesktopWorkspaceTest, SelectFileWithoutAFileManagerOpensTheFolder)
{
    auto ws = workspace();
    EXPECT_TRUE(ws.selectFile(file));
    // With nobody owning the service, the folder has already been opened when selectFile returns,
    // so no wait is needed.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(folder.path()));
    EXPECT_FALSE(ws.selectFile(folder.filePath("missing")));
}

TEST(RecordingWorkspaceTest, RecordsRequestsWhileInstalled)
{
    {
        RecordingWorkspace recording;
        recording.install();
        EXPECT_EQ(&Workspace::shared(), &recording);
        Workspace::shared().openApplication("info.norvaxel.Vantry2", {"--x"});
        // Affects the calls that follow. A request answered with false is still recorded, which is
        // why two calls are counted below.
        recording.setResult(false);
        EXPECT_FALSE(Workspace::shared().selectFile("/tmp/x"));
        ASSERT_EQ(recording.calls().size(), 2);
        EXPECT_EQ(recording.callsOf(RecordingWorkspace::Kind::OpenApplication).first().arguments, QStringList({"--x"}));
        EXPECT_EQ(recording.calls()[1].kind, RecordingWorkspace::Kind::SelectFile);
    }
    // Leaving the scope destroyed the recorder, and that alone must take it out of the shared
    // slot.
    EXPECT_EQ(dynamic_cast<RecordingWorkspace *>(&Workspace::shared()), nullptr);
}

} // namespace

#include "DesktopWorkspaceTest.moc"
