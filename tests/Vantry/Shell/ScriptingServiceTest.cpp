// Scripting over the session bus: the two selection properties, GetURL, and a second start of
// the program handing its link to the running one.
#include "ShellTestFixture.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/ScriptingService.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The names come from the service itself, so the calls below follow it if they change. kProperties
// is the standard D-Bus interface through which properties are read and set.
const QString kService = ScriptingService::serviceName;
const QString kPath = ScriptingService::objectPath;
const QString kInterface = ScriptingService::interfaceName;
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A second connection, as another program would have, so calls into this process get answered
// while the test spins the event loop.
QDBusConnection clientConnection()
{
    // Made on the first call and then shared by all tests in this process. Its own connection name
    // keeps it apart from sessionBus(), on which the fixture puts the service.
    static QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("scripting-client"));
    return connection;
}

QDBusMessage callAndWait(const QString &interface, const QString &member, const QVariantList &arguments, const QString &service = kService)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, member);
    message.setArguments(arguments);
    // In the fixture's tests the service lives on this same thread, so a blocking call would keep
    // it from answering. The call gives up after 5 seconds and the wait below after 10, so an
    // unanswered call ends as an error reply before the wait runs out.
    QDBusPendingCall pending = clientConnection().asyncCall(message, 5000);
    VantryTest::waitFor([&] { return pending.isFinished(); }, 10'000);
    return pending.reply();
}

// Get returns its value wrapped in a D-Bus variant, which is unwrapped here. An error or an empty
// reply gives an invalid QVariant, so a comparison fails instead of reading from an empty list.
QVariant propertyOf(const QString &name)
{
    const QDBusMessage reply = callAndWait(kProperties, QStringLiteral("Get"), {kInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

class ScriptingOverTheBus : public ShellTestFixture {
protected:
    // Claims the name and registers the object before each test. A failed assertion here keeps the
    // test body from running against a service that is not there.
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        service = std::make_unique<ScriptingService>(QDBusConnection::sessionBus());
        ASSERT_TRUE(service->claimServiceName());
        ASSERT_TRUE(service->registerObject());
    }
    void TearDown() override
    {
        // The service goes first, while the application and the delegate still exist, so no call
        // can reach it after they are gone.
        service.reset();
        ShellTestFixture::TearDown();
    }

    std::unique_ptr<ScriptingService> service;
};

TEST_F(ScriptingOverTheBus, PropertiesDescribeTheSelection)
{
    openDatabase();
    VantryDatabase::Project admin;
    admin.id = VantryDatabase::Identifier<VantryDatabase::Project>(3);
    admin.title = QStringLiteral("Admin");
    auto holder = std::make_shared<VantryDatabase::CombinedProjectsHolder>(std::vector<VantryDatabase::Project>{admin});
    // The lambda holds a shared pointer of its own, so the holder lives as long as this service is
    // installed.
    services().data.combinedProjectsHolder = [holder] { return holder; };
    services().links.describeProjects = [](const QList<GroupingListElement> &elements, bool) {
        return elements.isEmpty() ? std::nullopt : std::optional(elements.constFirst().title());
    };

    // Nothing has been launched and so nothing is selected: the title falls back to a placeholder,
    // and the link names no project.
    EXPECT_EQ(propertyOf(QStringLiteral("titleOfCurrentSelection")), QStringLiteral("(Unknown)"));
    EXPECT_EQ(propertyOf(QStringLiteral("linkToCurrentSelection")), QStringLiteral("vantry2://selectProjects"));

    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    GroupingListViewController &list = delegate().mainWindowController()->currentContentViewController()->projectListController();
    list.loadViewIfNeeded();
    const GroupingListElement element = GroupingListElement::project(holder->wrapper(admin.id));
    // The list is filled by hand with the one project, and reveal() then selects it. Its
    // identifier, 3, is what the link has to end in afterwards.
    list.outlineView()->setNodes({{element, {}}});
    list.reveal({element}, false);

    EXPECT_EQ(propertyOf(QStringLiteral("titleOfCurrentSelection")), QStringLiteral("Admin"));
    EXPECT_EQ(propertyOf(QStringLiteral("linkToCurrentSelection")), QStringLiteral("vantry2://selectProjects/3"));

    const QDBusMessage all = callAndWait(kProperties, QStringLiteral("GetAll"), {kInterface});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
    // The map inside a GetAll reply arrives still in D-Bus form, and qdbus_cast turns it into a
    // QVariantMap. Both values must agree with what Get returned.
    const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().constFirst());
    EXPECT_EQ(properties.value(QStringLiteral("linkToCurrentSelection")), QStringLiteral("vantry2://selectProjects/3"));
    EXPECT_EQ(properties.value(QStringLiteral("titleOfCurrentSelection")), QStringLiteral("Admin"));
}

TEST_F(ScriptingOverTheBus, PropertiesAreReadOnly)
{
    // The value is wrapped in a variant, as Set demands, so the refusal is about the property
    // being read-only and not about a malformed call.
    const QDBusMessage reply = callAndWait(
        kProperties, QStringLiteral("Set"),
        {kInterface, QStringLiteral("linkToCurrentSelection"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    const QDBusMessage unknown = callAndWait(kProperties, QStringLiteral("Get"), {kInterface, QStringLiteral("nothing")});
    EXPECT_EQ(unknown.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
}

TEST_F(ScriptingOverTheBus, GetURLRunsAtOnceWhileOpenedLinksWaitForLaunching)
{
    QStringList handled;
    services().links.handleFrameworkURL = [&](const QString &link) {
        handled << link;
        return true;
    };
    EXPECT_EQ(callAndWait(kInterface, QStringLiteral("GetURL"), {QStringLiteral("vantry2://scripted")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(callAndWait(kInterface, QStringLiteral("OpenURLs"), {QStringList{QStringLiteral("vantry2://opened")}}).type(),
              QDBusMessage::ReplyMessage);
    // Both calls have been answered, but only GetURL has run its link. The one from OpenURLs is
    // held back until launch() and then follows in second place.
    EXPECT_EQ(handled, QStringList{QStringLiteral("vantry2://scripted")});
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    EXPECT_EQ(handled, (QStringList{QStringLiteral("vantry2://scripted"), QStringLiteral("vantry2://opened")}));
}

TEST_F(ScriptingOverTheBus, WrongArgumentsAreRefused)
{
    // First a number where GetURL takes a string, then a method that does not exist. Both get an
    // error reply, so a caller is not left waiting for its timeout.
    const QDBusMessage reply = callAndWait(kInterface, QStringLiteral("GetURL"), {42});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(callAndWait(kInterface, QStringLiteral("Explode"), {}).type(), QDBusMessage::ErrorMessage);
}

TEST_F(ScriptingOverTheBus, ASecondClaimOfTheNameFails)
{
    // A bus name has one owner at a time, and the fixture's service holds it on another
    // connection. The claim has to come from the client connection, since on the same one it would
    // come from the owner itself.
    ScriptingService second(clientConnection());
    EXPECT_FALSE(second.claimServiceName());
}

// The program itself, as a user starts it twice.
TEST(ScriptingProgram, ASecondStartHandsItsLinkToTheRunningOne)
{
    // A copy of the program without a helper beside it, so that it starts none.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("Vantry"));
    ASSERT_TRUE(QFile::copy(VantryTest::programPath(QStringLiteral("Vantry")), program));
    // Makes sure the copy can be started, whatever permissions it took over.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Folders of their own for settings, data, state and cache keep the user's files out of the
    // test and make this a first run. Both starts get the same environment.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10'000));
    QDBusConnectionInterface *bus = clientConnection().interface();
    // The name on the bus is the sign that the first program is ready. A second one started
    // earlier might claim the name itself instead of handing over its link.
    ASSERT_TRUE(VantryTest::waitFor([&] { return bus->isServiceRegistered(kService).value(); }, 20'000));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {QStringLiteral("vantry2://showPreferencePane/general")});
    ASSERT_TRUE(second.waitForStarted(10'000));
    ASSERT_TRUE(second.waitForFinished(20'000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The second program has ended normally by now, and the name must still belong to the first
    // one's process.
    EXPECT_EQ(bus->servicePid(kService).value(), uint(first.processId()));

    // These answers come from the other process, which is why waiting for the name above had to
    // come first.
    EXPECT_EQ(propertyOf(QStringLiteral("linkToCurrentSelection")), QStringLiteral("vantry2://selectProjects"));
    EXPECT_EQ(propertyOf(QStringLiteral("titleOfCurrentSelection")), QStringLiteral("(Unknown)"));
    EXPECT_EQ(callAndWait(kInterface, QStringLiteral("GetURL"), {QStringLiteral("vantry2://nothing")}).type(), QDBusMessage::ReplyMessage);

    // Quitting during the first-run onboarding takes its two seconds, then ends normally.
    first.terminate();
    // terminate() sends SIGTERM. The program has to turn it into an ordinary quit, with a normal
    // exit, code 0 and the bus name released, and not simply die from the signal.
    ASSERT_TRUE(first.waitForFinished(20'000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(bus->isServiceRegistered(kService).value());
}

} // namespace
