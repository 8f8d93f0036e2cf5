// The sync client against a small HTTP service on 127.0.0.1 that answers recorded replies, so
// the real request and reply handling runs. No test reaches beyond the loopback address.
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"
#include "support/TestEnvironment.h"
#include "Frameworks/VantryDatabase/EndlessSyncService.h"
#include "Frameworks/VantryDatabase/RecordedSyncService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace VantryDatabase;
using VantryTest::EndlessService;
using VantryTest::RecordedReply;
using VantryTest::RecordedService;
using VantryTest::residentBytes;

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

// What the client makes of a reply it reads whole, at and past the size limit, cut short or not
// HTTP at all.
TEST_F(SyncServiceTest, RepliesAreReadWholeUpToTheLimitAndNoFurther)
{
    const QByteArray token = R"({"token":"tok","username":"ada@example.org"})";
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const auto withLength = [&](const QByteArray &body) -> QByteArray {
        return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // Until the connection closes: only the bytes counted as they come tell the size.
    const auto untilClose = [&](const QByteArray &body) -> QByteArray { return head + "\r\n" + body; };
    const auto padded = [&](qint64 size) -> QByteArray { return token + QByteArray(size - token.size(), ' '); };
    const qint64 limit = SyncServiceClient::maximumReplyBytes;
    const struct {
        const char *name;
        QByteArray raw;
        std::optional<SyncError::Kind> error;
    } cases[] = {
        {"an ordinary reply", withLength(token), std::nullopt},
        {"as large as the limit", withLength(padded(limit)), std::nullopt},
        {"as large as the limit, its length unknown", untilClose(padded(limit)), std::nullopt},
        {"a byte over the limit, its length unknown", untilClose(padded(limit + 1)), SyncError::Kind::tooLarge},
        // Only the declared length says so: what follows is short, and whole JSON.
        {"a declared length over the limit", head + "Content-Length: " + QByteArray::number(limit + 1) + "\r\n\r\n" + token,
         SyncError::Kind::tooLarge},
        {"cut short", head + "Content-Length: 500\r\n\r\n" + token, SyncError::Kind::network},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", SyncError::Kind::network},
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

// A token is the service's text: one that would add header lines is never sent, whether it comes
// with a sign-in or from an account stored before.
TEST_F(SyncServiceTest, ATokenThatWouldAddHeaderLinesIsNeverSent)
{
    const QString injected = QStringLiteral("tok\r\nX-Injected: yes");
    service.answer(loginPath, {200, QJsonDocument(QJsonObject{{QStringLiteral("token"), injected}}).toJson()});
    auto sync = coordinator(service.address());
    const auto refused = logIn(*sync);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind, SyncError::Kind::badReply);
    EXPECT_FALSE(QFile::exists(accountFile())) << "nothing is stored";

    ASSERT_TRUE(QDir().mkpath(QFileInfo(accountFile()).path()));
    QFile stored(accountFile());
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(
        QJsonDocument(QJsonObject{{QStringLiteral("username"), QStringLiteral("ada@example.org")}, {QStringLiteral("token"), injected}})
            .toJson());
    stored.close();
    auto again = coordinator(service.address());
    ASSERT_EQ(again->getAvailability().value(), SyncCoordinator::Availability::loggedIn);
    service.answer(consentPath, {200, R"({"consentsToDataAnalysis":true,"aiApproval":2})"});
    std::optional<SyncResult<Vantry_UpdateDataAnalysisConsentResponse>> result;
    again->account().updateDataAnalysisConsent({}, [&](auto answer) { result = answer; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok());
    for (const auto &request : std::as_const(service.requests))
        EXPECT_FALSE(request.head.contains("X-Injected")) << request.head.toStdString();
    EXPECT_EQ(service.requests.size(), 1) << "only the sign-in went out";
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
class CountingNetwork : public QNetworkAccessManager {
public:
    int created = 0;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++created;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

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
        CountingNetwork network;
        SyncCoordinator sync(settings, &network);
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
        EXPECT_EQ(network.created, 0) << "no request was made";
        EXPECT_EQ(sync.client().requestsStarted(), 0);
    }
    EXPECT_EQ(service.connections, 0);

    // The same manager, given an address, carries the request.
    service.answer(loginPath, {200, R"({"token":"t","username":"ada@example.org"})"});
    CountingNetwork network;
    SyncSettings settings(service.address(), accountFile());
    settings.setAccountStorage(SyncSettings::AccountStorage::fileOnly);
    SyncCoordinator sync(settings, &network);
    EXPECT_EQ(logIn(sync), std::nullopt);
    EXPECT_EQ(network.created, 1);
}

TEST_F(SyncServiceTest, AReplyFarLargerThanAnyAnswerIsRefusedWithoutBeingHeld)
{
    const struct {
        const char *name;
        EndlessService::Framing framing;
        SyncError::Kind kind;
    } cases[] = {
        {"its length declared", EndlessService::Framing::declaredLength, SyncError::Kind::tooLarge},
        {"its length unknown until the end", EndlessService::Framing::untilClose, SyncError::Kind::tooLarge},
        // Never unpacked: what comes is small, and no JSON.
        {"compressed without being asked", EndlessService::Framing::compressed, SyncError::Kind::badReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessService endless(c.framing);
        auto sync = coordinator(endless.address());
        const qint64 before = residentBytes();
        qint64 peak = before;
        // Sampled while the body streams in.
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentBytes()); });
        sampler.start(1);
        const auto error = logIn(*sync);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, c.kind) << error->message.toStdString();
        if (c.kind == SyncError::Kind::tooLarge) {
            EXPECT_TRUE(error->message.contains(QStringLiteral("4 MB"))) << error->message.toStdString();
        }
        EXPECT_EQ(sync->getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);
        // Sampled until the service saw the end: nothing went on reading in the background.
        EXPECT_TRUE(waitFor([&] { return endless.sent() >= 0; }));
        sampler.stop();
        peak = std::max(peak, residentBytes());
        // A plain body: the connection was dropped soon after the limit.
        if (c.framing != EndlessService::Framing::compressed) {
            EXPECT_LT(endless.sent(), 32LL * 1024 * 1024);
        }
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
