#include "Frameworks/VantryLegacy/VQHelper.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <unistd.h>

#include <memory>

#include <vector>

using namespace VantryLegacy;

// Stand in for the accessibility bus launcher: org.a11y.Status on /org/a11y/bus.
class FakeAccessibilityStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)

public:
    explicit FakeAccessibilityStatus(bool enabled) : m_enabled(enabled) {}
    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled;
};

// A status whose IsEnabled is of the wrong kind.
class MalformedAccessibilityStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(QString IsEnabled READ isEnabled)

public:
    QString isEnabled() const { return QStringLiteral("true"); }
};

namespace {

// Owns org.a11y.Bus on a connection of its own, answered from a thread of its own, so that the
// blocking query of the code under test gets its answer.
class FakeAccessibilityBus {
public:
    explicit FakeAccessibilityBus(std::unique_ptr<QObject> statusObject)
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-a11y")))
        , status(std::move(statusObject))
    {
        thread.start();
        status->moveToThread(&thread);
        registered = connection.registerService(QStringLiteral("org.a11y.Bus"))
            && connection.registerObject(QStringLiteral("/org/a11y/bus"), status.get(), QDBusConnection::ExportAllProperties);
    }
    ~FakeAccessibilityBus()
    {
        connection.unregisterObject(QStringLiteral("/org/a11y/bus"));
        connection.unregisterService(QStringLiteral("org.a11y.Bus"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-a11y"));
        status.release()->deleteLater(); // deleted in its own thread as that thread ends
        thread.quit();
        thread.wait();
    }

    QDBusConnection connection;
    std::unique_ptr<QObject> status;
    QThread thread;
    bool registered = false;
};

struct Launch {
    QString program;
    QStringList arguments;
};

class SettingsToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQHelper::setLauncherForTesting([this](const QString &program, const QStringList &arguments) {
            launches.push_back({program, arguments});
            return !failing.contains(program);
        });
        VQHelper::setExecutableFinderForTesting([this](const QString &name) {
            return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        });
    }
    void TearDown() override
    {
        VQHelper::setLauncherForTesting({});
        VQHelper::setExecutableFinderForTesting({});
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    QStringList installed;
    QStringList failing;
    std::vector<Launch> launches;
};

} // namespace

TEST(VQHelper, AccessibilityAvailableFollowsTheBusStatus)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs inside its own session bus";
    EXPECT_FALSE(VQHelper::accessibilityAvailable()) << "no accessibility bus at all";

    {
        FakeAccessibilityBus bus(std::make_unique<FakeAccessibilityStatus>(true));
        ASSERT_TRUE(bus.registered);
        EXPECT_TRUE(VQHelper::accessibilityAvailable());
    }
    {
        FakeAccessibilityBus bus(std::make_unique<FakeAccessibilityStatus>(false));
        ASSERT_TRUE(bus.registered);
        EXPECT_FALSE(VQHelper::accessibilityAvailable());
    }
    {
        FakeAccessibilityBus bus(std::make_unique<MalformedAccessibilityStatus>());
        ASSERT_TRUE(bus.registered);
        EXPECT_FALSE(VQHelper::accessibilityAvailable()) << "a text is not a yes";
    }

    VQHelper::setAccessibilityAvailableForTesting(true);
    EXPECT_TRUE(VQHelper::accessibilityAvailable());
    VQHelper::setAccessibilityAvailableForTesting(false);
    EXPECT_FALSE(VQHelper::accessibilityAvailable());
    VQHelper::setAccessibilityAvailableForTesting(std::nullopt);
    EXPECT_FALSE(VQHelper::accessibilityAvailable());
}

TEST_F(SettingsToolsTest, OpensTheRunningDesktopsAccessibilitySettings)
{
    installed = {QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings5")};
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_TRUE(VQHelper::openAccessibilityPreferencePane());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, QStringLiteral("/usr/bin/systemsettings5"));
    EXPECT_EQ(launches[0].arguments, QStringList{QStringLiteral("kcm_access")});

    launches.clear();
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_TRUE(VQHelper::openAccessibilityPreferencePane());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, QStringLiteral("/usr/bin/gnome-control-center"));
    EXPECT_EQ(launches[0].arguments, QStringList{QStringLiteral("universal-access")});
}

TEST_F(SettingsToolsTest, FallsBackToAnyInstalledToolAndReportsWhenNoneStarts)
{
    installed = {QStringLiteral("xfce4-accessibility-settings"), QStringLiteral("mate-at-properties")};
    failing = {QStringLiteral("/usr/bin/xfce4-accessibility-settings")};
    qputenv("XDG_CURRENT_DESKTOP", "Unknown");
    EXPECT_TRUE(VQHelper::openAccessibilityPreferencePane());
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].program, QStringLiteral("/usr/bin/mate-at-properties"));

    launches.clear();
    installed.clear();
    EXPECT_FALSE(VQHelper::openAccessibilityPreferencePane());
    EXPECT_TRUE(launches.empty());
}

TEST(VQHelper, PathForProcess)
{
    const auto own = VQHelper::getPathForProcess(::getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_FALSE(VQHelper::getPathForProcess(0));
    EXPECT_FALSE(VQHelper::getPathForProcess(-5));
    EXPECT_FALSE(VQHelper::getPathForProcess(std::numeric_limits<int>::max()));
    EXPECT_EQ(VQHelper::mainAppBundleIdentifierForLaunching(), QStringLiteral("info.norvaxel.Vantry2"));
}

#include "VQHelperTest.moc"
