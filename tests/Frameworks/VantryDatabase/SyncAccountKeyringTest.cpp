// Where the signed-in account is kept, on a private session bus: in a real Secret Service (the
// desktop keyring daemon, started unlocked by the test) while one runs, otherwise in the
// owner-only file; moving between the two loses nothing and the token never reaches a log.
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/Security/KeyringSecretStore.h"
#include "support/TestEnvironment.h"
#include "Frameworks/VantryDatabase/RecordedSyncService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace VantryDatabase;
using Platform::KeyringSecretStore;
using VantryTest::RecordedService;

namespace {

const QString application = QStringLiteral("info.norvaxel.Vantry2");
const QString itemKey = QStringLiteral("sync-account");

QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class SyncAccountKeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no private session bus";
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            GTEST_SKIP() << "gnome-keyring-daemon is not installed (scripts/install-deps)";
        ASSERT_TRUE(m_dir.isValid());
        Platform::Scheduler::setShared(&m_clock);
        g_messages.clear();
        g_previousHandler = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override
    {
        stopKeyring();
        qInstallMessageHandler(g_previousHandler);
        Platform::Scheduler::setShared(nullptr);
    }

    // The daemon keeps its keyrings under the test's private XDG data folder; "--unlock" reads
    // the login keyring's password (an empty line) from standard input and creates the keyring
    // at first. Nothing at all on standard input creates no keyring: the service then runs
    // without a collection to store in, and asks to create one through a prompt that no desktop
    // answers here.
    enum class Collection { login, none };
    void startKeyring(Collection collection = Collection::login)
    {
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        ASSERT_TRUE(m_keyring.waitForStarted(10000));
        if (collection == Collection::login)
            m_keyring.write("\n");
        m_keyring.closeWriteChannel();
        ASSERT_TRUE(VantryTest::waitFor([] { return KeyringSecretStore::isRunning(); }, 20000))
            << "the keyring daemon did not take the Secret Service name";
    }
    void stopKeyring()
    {
        if (m_keyring.state() == QProcess::NotRunning)
            return;
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(10000))
            m_keyring.kill();
        m_keyring.waitForFinished(5000);
        VantryTest::waitFor([] { return !KeyringSecretStore::isRunning(); }, 10000);
    }

    QString accountFile() const { return m_dir.filePath(QStringLiteral("account/sync-account.json")); }
    std::unique_ptr<SyncCoordinator> coordinator()
    {
        SyncSettings settings(service.address(), accountFile());
        settings.setRequestTimeout(std::chrono::milliseconds(5000));
        return std::make_unique<SyncCoordinator>(settings);
    }
    // Runs one account call to its end; its error, or none.
    std::optional<SyncError> finish(const std::function<void(std::function<void(std::optional<SyncError>)>)> &call)
    {
        bool finished = false;
        std::optional<SyncError> outcome;
        call([&](std::optional<SyncError> error) {
            finished = true;
            outcome = error;
        });
        EXPECT_TRUE(VantryTest::waitFor([&] {
            m_clock.runPending();
            return finished;
        }));
        return outcome;
    }
    std::optional<SyncError> logIn(SyncCoordinator &sync, const QByteArray &token)
    {
        service.answer("/service/api/v1/login", {200, R"({"token":")" + token + R"(","username":"ada@example.org"})"});
        return finish([&](auto done) { sync.logInAsynchronously(QStringLiteral("ada@example.org"), QStringLiteral("pa55-word"), done); });
    }
    std::optional<SyncError> logOut(SyncCoordinator &sync)
    {
        service.answer("/service/api/v1/logout", {200, "{}"});
        return finish([&](auto done) { sync.logOutAsynchronously(done); });
    }
    QByteArray keyringItem() const
    {
        const auto lookup = KeyringSecretStore::read(application, itemKey);
        EXPECT_NE(lookup.outcome, KeyringSecretStore::Outcome::failed);
        return lookup.secret;
    }
    bool isLoggedIn(SyncCoordinator &sync) const { return sync.getAvailability().value() == SyncCoordinator::Availability::loggedIn; }
    void expectNoTokenLogged(const char *token) const
    {
        for (const QString &message : g_messages)
            EXPECT_FALSE(message.contains(QLatin1String(token))) << "logged: " << message.toStdString();
    }

    QTemporaryDir m_dir;
    Platform::FakeScheduler m_clock;
    RecordedService service;
    QProcess m_keyring;
};

TEST_F(SyncAccountKeyringTest, WithoutASecretServiceTheAccountIsKeptInTheOwnerOnlyFile)
{
    ASSERT_FALSE(KeyringSecretStore::isRunning());
    auto sync = coordinator();
    ASSERT_EQ(logIn(*sync, "tok-file-1"), std::nullopt);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(accountFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(isLoggedIn(*coordinator()));
    EXPECT_EQ(logOut(*sync), std::nullopt);
    EXPECT_FALSE(isLoggedIn(*coordinator()));
    QFile file(accountFile());
    EXPECT_FALSE(file.open(QIODevice::ReadOnly) && file.readAll().contains("tok-file-1")) << "the token is gone";
    expectNoTokenLogged("tok-file-1");
}

TEST_F(SyncAccountKeyringTest, AKeyringThatCannotStoreLeavesTheAccountInTheFile)
{
    startKeyring(Collection::none);
    ASSERT_EQ(logIn(*coordinator(), "tok-refused"), std::nullopt);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(accountFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto sync = coordinator();
    EXPECT_TRUE(isLoggedIn(*sync)) << "read back from the file";
    EXPECT_TRUE(QFile::exists(accountFile())) << "a failed move keeps the file";
    EXPECT_EQ(logOut(*sync), std::nullopt);
    EXPECT_FALSE(QFile::exists(accountFile()));
    EXPECT_FALSE(isLoggedIn(*coordinator()));
    expectNoTokenLogged("tok-refused");
}

TEST_F(SyncAccountKeyringTest, TheAccountMovesBetweenFileAndKeyringWithoutLoss)
{
    // Signed in while no keyring runs: the file holds the account.
    ASSERT_EQ(logIn(*coordinator(), "tok-before-keyring"), std::nullopt);
    ASSERT_TRUE(QFile::exists(accountFile()));

    // Once a keyring runs, the next start moves the account into it and removes the file.
    startKeyring();
    {
        auto sync = coordinator();
        EXPECT_TRUE(isLoggedIn(*sync));
        EXPECT_EQ(sync->account().getUsername().value(), QStringLiteral("ada@example.org"));
        EXPECT_FALSE(QFile::exists(accountFile())) << "no copy stays in the clear";
        EXPECT_TRUE(keyringItem().contains("tok-before-keyring"));
    }
    EXPECT_TRUE(isLoggedIn(*coordinator())) << "read back from the keyring alone";

    // Signing in with the keyring running writes no file at all.
    ASSERT_EQ(logIn(*coordinator(), "tok-in-keyring"), std::nullopt);
    EXPECT_FALSE(QFile::exists(accountFile()));
    EXPECT_TRUE(keyringItem().contains("tok-in-keyring"));

    // The keyring's daemon goes away and comes back: the account is still there.
    stopKeyring();
    startKeyring();
    EXPECT_TRUE(isLoggedIn(*coordinator()));

    // Without the keyring the user signs in again into the file; that newer account wins over
    // the keyring's older item once the keyring is back.
    stopKeyring();
    ASSERT_EQ(logIn(*coordinator(), "tok-newer-in-file"), std::nullopt);
    ASSERT_TRUE(QFile::exists(accountFile()));
    startKeyring();
    {
        auto sync = coordinator();
        EXPECT_TRUE(isLoggedIn(*sync));
        EXPECT_TRUE(keyringItem().contains("tok-newer-in-file"));
        EXPECT_FALSE(QFile::exists(accountFile()));

        // Signing out removes the keyring's item.
        EXPECT_EQ(logOut(*sync), std::nullopt);
        EXPECT_FALSE(isLoggedIn(*sync));
    }
    EXPECT_EQ(KeyringSecretStore::read(application, itemKey).outcome, KeyringSecretStore::Outcome::notFound);
    EXPECT_FALSE(isLoggedIn(*coordinator()));

    // Signing out while the keyring is away sticks: its item, left behind, goes once it is back.
    ASSERT_EQ(logIn(*coordinator(), "tok-signed-out-later"), std::nullopt);
    stopKeyring();
    {
        auto sync = coordinator();
        EXPECT_FALSE(isLoggedIn(*sync)) << "the keyring is away";
    }
    startKeyring();
    {
        auto sync = coordinator();
        ASSERT_TRUE(isLoggedIn(*sync));
        stopKeyring();
        EXPECT_EQ(logOut(*sync), std::nullopt);
    }
    EXPECT_FALSE(isLoggedIn(*coordinator()));
    startKeyring();
    EXPECT_FALSE(isLoggedIn(*coordinator())) << "the keyring's old item does not sign the user in again";
    EXPECT_EQ(KeyringSecretStore::read(application, itemKey).outcome, KeyringSecretStore::Outcome::notFound);
    EXPECT_FALSE(QFile::exists(accountFile()));

    for (const char *token : {"tok-before-keyring", "tok-in-keyring", "tok-newer-in-file", "tok-signed-out-later"})
        expectNoTokenLogged(token);
    EXPECT_EQ(service.requests.last().authorization, "Bearer tok-signed-out-later");
}

} // namespace
