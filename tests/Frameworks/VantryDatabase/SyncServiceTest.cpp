// The sync client against a small HTTP service on 127.0.0.1 that answers recorded replies, so
// the real request and reply handling runs. No test reaches beyond the loopback address.
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"
#include "support/TestEnvironment.h"
#include "Frameworks/VantryDatabase/RecordedSyncService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace VantryDatabase;
using VantryTest::RecordedReply;
using VantryTest::RecordedService;

namespace {

class SyncServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Platform::Scheduler::setShared(&m_clock);
    }
    void TearDown() override { Platform::Scheduler::setShared(nullptr); }

    QString accountFile() const { return m_dir.filePath(QStringLiteral("account/sync-account.json")); }
    std::unique_ptr<SyncCoordinator> coordinator(const QString &address)
    {
        SyncSettings settings(address, accountFile());
        settings.setRequestTimeout(std::chrono::milliseconds(5000));
        // The keyring is tested on a private session bus of its own (SyncAccountKeyringTest).
        settings.setAccountStorage(SyncSettings::AccountStorage::fileOnly);
        return std::make_unique<SyncCoordinator>(settings);
    }
    // Runs the event loop (and work due on the fake clock now) until done holds.
    bool waitFor(const std::function<bool()> &done)
    {
        return VantryTest::waitFor([&] {
            m_clock.runPending();
            return done();
        });
    }
    std::optional<SyncError> logIn(SyncCoordinator &sync, const QString &password = QStringLiteral("pa55-word"))
    {
        bool finished = false;
        std::optional<SyncError> outcome;
        sync.logInAsynchronously(QStringLiteral("ada@example.org"), password, [&](std::optional<SyncError> error) {
            finished = true;
            outcome = error;
        });
        EXPECT_TRUE(waitFor([&] { return finished; }));
        return outcome;
    }

    QTemporaryDir m_dir;
    Platform::FakeScheduler m_clock;
    RecordedService service;
};

const QByteArray loginPath = "/service/api/v1/login";
const QByteArray logoutPath = "/service/api/v1/logout";
const QByteArray consentPath = "/service/api/v1/dataAnalysisConsent";

TEST_F(SyncServiceTest, SigningInStoresTheAccountOwnerOnlyAndNeverInTheClear)
{
    service.answer(loginPath, {200, R"({"token":"tok-123-secret","username":"ada@example.org"})"});
    auto sync = coordinator(service.address());
    ASSERT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);

    int logIns = 0;
    Platform::NotificationCenter::defaultCenter().addObserver(SyncAccount::didLogInNotification, sync.get(),
                                                              [&](const Platform::Notification &) { ++logIns; });
    EXPECT_EQ(logIn(*sync), std::nullopt);
    EXPECT_EQ(logIns, 1);
    ASSERT_EQ(service.requests.size(), 1);
    EXPECT_EQ(service.requests[0].method, "POST");
    EXPECT_EQ(service.requests[0].body.value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::loggedIn);
    EXPECT_EQ(sync->account().getUsername().value(), QStringLiteral("ada@example.org"));

    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(accountFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile file(accountFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("pa55-word")) << "the password is never stored";

    // A new coordinator over the same file is signed in, and the token goes out as a bearer.
    service.answer(consentPath, {200, R"({"consentsToDataAnalysis":true,"aiApproval":2})"});
    auto again = coordinator(service.address());
    EXPECT_EQ(again->getAvailability().value(), SyncCoordinator::Availability::loggedIn);
    bool finished = false;
    again->account().updateDataAnalysisConsent({}, [&](auto) { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(service.requests.last().authorization, "Bearer tok-123-secret");
}

// Every reply that is not a well-formed success is an error, and a failed sign-in stores nothing.
TEST_F(SyncServiceTest, SignInRepliesThatAreNotASuccessAreErrors)
{
    const struct {
        const char *name;
        RecordedReply reply;
        SyncError::Kind kind;
    } cases[] = {
        {"wrong password", {401, R"({"error":"unauthorized"})"}, SyncError::Kind::rejected},
        {"server error", {500, R"({"error":"boom"})"}, SyncError::Kind::server},
        {"not found", {404, "{}"}, SyncError::Kind::server},
        {"redirect", {302, "{}"}, SyncError::Kind::server},
        {"not JSON", {200, "<html>hello</html>"}, SyncError::Kind::badReply},
        {"JSON array", {200, "[1,2]"}, SyncError::Kind::badReply},
        {"no token", {200, R"({"username":"ada@example.org"})"}, SyncError::Kind::badReply},
        {"empty body", {200, ""}, SyncError::Kind::badReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.answer(loginPath, c.reply);
        auto sync = coordinator(service.address());
        const auto error = logIn(*sync);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, c.kind);
        EXPECT_FALSE(error->message.isEmpty());
        EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);
        EXPECT_FALSE(QFile::exists(accountFile()));
    }
}

// The reply read the ways HTTP/1.1 frames a body, and the ways a reply can be broken.
TEST_F(SyncServiceTest, RepliesAreReadHoweverTheirBodyIsFramed)
{
    const QByteArray token = R"({"token":"tok","username":"ada@example.org"})";
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const QByteArray bigChunk = QByteArray::number(SyncServiceClient::maximumReplyBytes + 1, 16);
    const struct {
        const char *name;
        QByteArray raw;
        std::optional<SyncError::Kind> error;
    } cases[] = {
        {"with its length", head + "Content-Length: " + QByteArray::number(token.size()) + "\r\n\r\n" + token, std::nullopt},
        {"in chunks",
         head + "Transfer-Encoding: chunked\r\n\r\n5\r\n" + token.left(5) + "\r\n" + QByteArray::number(token.size() - 5, 16) + ";ext=1\r\n"
             + token.mid(5) + "\r\n0\r\nX-Trailer: 1\r\n\r\n",
         std::nullopt},
        {"until the connection closes", head + "\r\n" + token, std::nullopt},
        {"after an interim answer",
         "HTTP/1.1 100 Continue\r\n\r\n" + head + "Content-Length: " + QByteArray::number(token.size()) + "\r\n\r\n" + token, std::nullopt},
        {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: " + QByteArray::number(token.size()) + "\n\n" + token, std::nullopt},
        {"cut short", head + "Content-Length: 500\r\n\r\n" + token, SyncError::Kind::network},
        {"a chunk cut short", head + "Transfer-Encoding: chunked\r\n\r\n100\r\n" + token, SyncError::Kind::network},
        {"a chunk larger than any answer", head + "Transfer-Encoding: chunked\r\n\r\n" + bigChunk + "\r\nxx", SyncError::Kind::tooLarge},
        {"a declared length larger than any answer",
         head + "Content-Length: " + QByteArray::number(SyncServiceClient::maximumReplyBytes + 1) + "\r\n\r\n" + token,
         SyncError::Kind::tooLarge},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", SyncError::Kind::badReply},
        {"two lengths", head + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n" + token, SyncError::Kind::badReply},
        {"a bad chunk size", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + token, SyncError::Kind::badReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.answerRaw(loginPath, c.raw);
        auto sync = coordinator(service.address());
        const auto error = logIn(*sync);
        if (!c.error) {
            EXPECT_EQ(error, std::nullopt) << error->message.toStdString();
            EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::loggedIn);
            ASSERT_TRUE(QFile::remove(accountFile()));
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->kind, *c.error) << error->message.toStdString();
            EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);
        }
    }
}

TEST_F(SyncServiceTest, ConsentExchangeForEachRecordedReply)
{
    service.answer(loginPath, {200, R"({"token":"t","username":"ada@example.org"})"});
    auto sync = coordinator(service.address());
    ASSERT_EQ(logIn(*sync), std::nullopt);

    const struct {
        const char *name;
        RecordedReply reply;
        std::optional<SyncError::Kind> error;
        bool consents;
        bool aiApproved;
    } cases[] = {
        {"approved", {200, R"({"consentsToDataAnalysis":true,"aiApproval":2})"}, std::nullopt, true, true},
        {"denied", {200, R"({"consentsToDataAnalysis":false,"aiApproval":1})"}, std::nullopt, false, false},
        {"unknown approval value", {200, R"({"consentsToDataAnalysis":true,"aiApproval":7,"extra":1})"}, std::nullopt, true, false},
        {"consent missing", {200, R"({"aiApproval":2})"}, SyncError::Kind::badReply, false, false},
        {"consent of wrong type", {200, R"({"consentsToDataAnalysis":"yes"})"}, SyncError::Kind::badReply, false, false},
        {"server error", {503, "{}"}, SyncError::Kind::server, false, false},
        {"token refused", {403, "{}"}, SyncError::Kind::rejected, false, false},
    };
    Vantry_UpdateDataAnalysisConsentRequest update;
    update.isUpdate = true;
    update.dataAnalysisConsentText = QStringLiteral("Allow anonymous statistical analysis to improve Vantry");
    update.aiApproval = int(Vantry_AIApproval::approved);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.answer(consentPath, c.reply);
        std::optional<SyncResult<Vantry_UpdateDataAnalysisConsentResponse>> result;
        sync->account().updateDataAnalysisConsent(update, [&](auto answer) { result = answer; });
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        const QJsonObject sent = service.requests.last().body;
        EXPECT_TRUE(sent.value(QStringLiteral("isUpdate")).toBool());
        EXPECT_EQ(sent.value(QStringLiteral("aiApproval")).toInt(), 2);
        EXPECT_EQ(sent.value(QStringLiteral("dataAnalysisConsentText")).toString(), update.dataAnalysisConsentText);
        ASSERT_EQ(result->ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(result->error().kind, *c.error);
            continue;
        }
        EXPECT_EQ(result->value().consentsToDataAnalysis, c.consents);
        EXPECT_EQ(result->value().isAIApproved(), c.aiApproved);
    }
}

TEST_F(SyncServiceTest, ARequestTheServiceNeverAnswersTimesOut)
{
    service.answer(loginPath, {200, R"({"token":"t","username":"ada@example.org"})"});
    auto sync = coordinator(service.address());
    ASSERT_EQ(logIn(*sync), std::nullopt);

    service.answer(consentPath, {0, {}});
    std::optional<SyncResult<Vantry_UpdateDataAnalysisConsentResponse>> result;
    sync->account().updateDataAnalysisConsent({}, [&](auto answer) { result = answer; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return service.requests.size() == 2; }));
    m_clock.advance(std::chrono::milliseconds(4999));
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value()) << "still waiting before the time-out";
    m_clock.advance(std::chrono::milliseconds(2));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind, SyncError::Kind::timedOut);
}

TEST_F(SyncServiceTest, SigningOutForgetsTheAccountOnlyWhenTheServiceAgrees)
{
    service.answer(loginPath, {200, R"({"token":"t","username":"ada@example.org"})"});
    auto sync = coordinator(service.address());
    ASSERT_EQ(logIn(*sync), std::nullopt);
    const auto logOut = [&] {
        bool finished = false;
        std::optional<SyncError> outcome;
        sync->logOutAsynchronously([&](std::optional<SyncError> error) {
            finished = true;
            outcome = error;
        });
        EXPECT_TRUE(waitFor([&] { return finished; }));
        return outcome;
    };

    service.answer(logoutPath, {500, "{}"});
    const auto failed = logOut();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->kind, SyncError::Kind::server);
    EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::loggedIn);
    EXPECT_TRUE(QFile::exists(accountFile()));

    int logOuts = 0;
    Platform::NotificationCenter::defaultCenter().addObserver(SyncAccount::didLogOutNotification, sync.get(),
                                                              [&](const Platform::Notification &) { ++logOuts; });
    service.answer(logoutPath, {204, {}});
    EXPECT_EQ(logOut(), std::nullopt);
    EXPECT_EQ(logOuts, 1);
    EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);
    EXPECT_FALSE(QFile::exists(accountFile()));
    EXPECT_FALSE(sync->account().getUsername().value().has_value());
}

// The default: no address, so sync is unavailable with a reason, and nothing opens a connection.
TEST_F(SyncServiceTest, WithoutAnAddressSyncIsUnavailableAndNothingIsSent)
{
    const struct {
        const char *name;
        QString address;
    } cases[] = {{"empty", QString()},
                 {"blank", QStringLiteral("  ")},
                 {"not http", QStringLiteral("ftp://127.0.0.1/")},
                 {"no host", QStringLiteral("http:///path")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SyncSettings settings(c.address, accountFile());
        settings.setAccountStorage(SyncSettings::AccountStorage::fileOnly);
        SyncCoordinator sync(settings);
        EXPECT_EQ(sync.getAvailability().value(), SyncCoordinator::Availability::unavailable);
        EXPECT_FALSE(sync.unavailabilityReason().isEmpty());

        int answers = 0;
        std::optional<SyncError> loginError;
        sync.logInAsynchronously(QStringLiteral("ada@example.org"), QStringLiteral("pw"), [&](auto error) {
            loginError = error;
            ++answers;
        });
        std::optional<SyncResult<Vantry_UpdateDataAnalysisConsentResponse>> consent;
        sync.account().updateDataAnalysisConsent({}, [&](auto answer) {
            consent = answer;
            ++answers;
        });
        EXPECT_EQ(answers, 0) << "answers come after the call returns";
        ASSERT_TRUE(waitFor([&] { return answers == 2; }));
        ASSERT_TRUE(loginError.has_value());
        EXPECT_EQ(loginError->kind, SyncError::Kind::unavailable);
        ASSERT_FALSE(consent->ok());
        EXPECT_EQ(consent->error().kind, SyncError::Kind::unavailable);
        EXPECT_TRUE(sync.client().findChildren<QAbstractSocket *>().isEmpty()) << "no connection was made";
        EXPECT_EQ(sync.client().requestsStarted(), 0);
    }
    EXPECT_EQ(service.connections, 0);
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// A service of its own process (so that what it holds is not counted here) that answers one
// request with a 200 MB body, and says how much of it went out before the client hung up.
class EndlessService {
public:
    static constexpr qint64 bodySize = 200LL * 1024 * 1024;

    explicit EndlessService(bool declaresLength)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), QString::number(bodySize),
                                                             declaresLength ? QStringLiteral("1") : QStringLiteral("0")});
        EXPECT_TRUE(m_process.waitForStarted(10000));
        EXPECT_TRUE(m_process.waitForReadyRead(10000));
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~EndlessService()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/service").arg(m_port); }
    // The bytes of the body sent; -1 until the exchange ended.
    qint64 sent()
    {
        if (m_sent < 0 && m_process.canReadLine())
            m_sent = m_process.readLine().trimmed().toLongLong();
        return m_sent;
    }

private:
    static constexpr const char *script = R"(
import socket, sys
size, declares = int(sys.argv[1]), sys.argv[2] == '1'
server = socket.socket()
server.bind(('127.0.0.1', 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
connection, _ = server.accept()
request = b''
while b'\r\n\r\n' not in request:
    request += connection.recv(65536)
head = b'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n'
if declares:
    head += b'Content-Length: %d\r\n' % size
connection.sendall(head + b'Connection: close\r\n\r\n')
chunk, sent = b'"' + b' ' * 65535, 0
try:
    while sent < size:
        connection.sendall(chunk)
        sent += len(chunk)
except OSError:
    pass
print(sent, flush=True)
)";
    QProcess m_process;
    int m_port = 0;
    qint64 m_sent = -1;
};

TEST_F(SyncServiceTest, AReplyFarLargerThanAnyAnswerIsRefusedWithoutBeingHeld)
{
    for (const bool declaresLength : {true, false}) {
        SCOPED_TRACE(declaresLength ? "its length declared" : "its length unknown until the end");
        EndlessService endless(declaresLength);
        auto sync = coordinator(endless.address());
        const qint64 before = residentBytes();
        qint64 peak = before;
        // Sampled while the body streams in.
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentBytes()); });
        sampler.start(1);
        const auto error = logIn(*sync);
        sampler.stop();
        peak = std::max(peak, residentBytes());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, SyncError::Kind::tooLarge);
        EXPECT_TRUE(error->message.contains(QStringLiteral("4 MB"))) << error->message.toStdString();
        EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);
        // The client hung up long before the end: what it read is bounded by the limit.
        EXPECT_TRUE(waitFor([&] { return endless.sent() >= 0; }));
        EXPECT_LT(endless.sent(), 64LL * 1024 * 1024);
        EXPECT_LT(peak - before, 20LL * 1024 * 1024) << "from " << before << " to " << peak << " bytes";
    }
}

TEST(SyncCoordinatorAddresses, WebAppAddressAndServiceAddressFromTheEnvironment)
{
    qunsetenv("VANTRY_SYNC_SERVICE_ADDRESS");
    EXPECT_EQ(SyncCoordinator::configuredServiceAddress(QStringLiteral(" http://x.test ")), QStringLiteral("http://x.test"));
    EXPECT_TRUE(SyncCoordinator::defaultWebAppURL().endsWith(u'/'));
    qputenv("VANTRY_SYNC_SERVICE_ADDRESS", "http://127.0.0.1:9/base");
    EXPECT_EQ(SyncCoordinator::configuredServiceAddress(QStringLiteral("http://x.test")), QStringLiteral("http://127.0.0.1:9/base"));
    EXPECT_EQ(SyncCoordinator::defaultWebAppURL(), QStringLiteral("http://127.0.0.1:9/base/"));
    qunsetenv("VANTRY_SYNC_SERVICE_ADDRESS");
}

} // namespace
