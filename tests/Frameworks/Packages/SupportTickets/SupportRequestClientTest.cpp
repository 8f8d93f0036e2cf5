/*
 * Checks that a support request is written to disk as a folder of its own, and that a mail link is
 * prepared as well when a usable address is set. A request passes from the client's options
 * through createRequest into request.json, message.txt and an attachments folder, which the tests
 * then read back. The time comes from a fake scheduler, so folder names and timestamps can be
 * compared exactly. Attachments are checked when they are created, before a client sees them.
 */
#include "Frameworks/Packages/SupportTickets/SupportRequestClient.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/Foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace SupportTickets;

namespace {

// A file that can't be opened reads as empty, so a missing file shows up as a failed comparison
// and not as an error of its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Missing or malformed JSON gives an empty object, whose fields then fail the comparisons in the
// tests.
QJsonObject requestJson(const SupportRequestResult &result)
{
    return QJsonDocument::fromJson(readAll(result.folder + QStringLiteral("/request.json"))).object();
}

class SupportRequestClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock is installed before a client is made, so that requests carry its time,
        // 2026-01-05 09:00:00 UTC.
        clock.install();
        // The test's name is part of the path, which keeps the folders of different tests apart.
        // Nothing is created here; the client has to make the folder itself.
        folder = VantryTest::temporaryRoot() + QStringLiteral("/requests-")
                 + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // An empty address, the default, stands for a client that saves requests but prepares no mail.
    SupportRequestClient client(const QString &address = {}) const
    {
        return SupportRequestClient({address, folder, QStringLiteral("Vantry")});
    }

    Platform::FakeScheduler clock;
    QString folder;
};

} // namespace

// A name is refused if it is empty, starts with a dot, holds a slash, a backslash or a control
// character, or is longer than 255 characters. Spaces, dashes and non-Latin letters are fine.
// U+202E reverses the text after it on screen, so that a name ending in exe could be shown with
// another ending.
TEST(SupportAttachment, RefusesNamesThatCouldLeaveOrHideInTheFolder)
{
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("PMAssertions.txt"), true},
        {QStringLiteral("Zoom call – notes (1).txt"), true},
        {QStringLiteral("日本語.log"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../escape.txt"), false},
        {QStringLiteral("sub/dir.txt"), false},
        {QStringLiteral("..\\escape.txt"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral(".hidden"), false},
        {QStringLiteral("line\nbreak.txt"), false},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral(".txt"), false},
        {QStringLiteral("txt.") + QChar(0x202E) + QStringLiteral("exe"), false},
        {QString(256, QLatin1Char('a')), false},
        {QString(255, QLatin1Char('a')), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SupportAttachment::isSafeFileName(c.name), c.safe);
        // The factory applies the same check and returns no attachment for a refused name, so a
        // caller must test the result before using it.
        EXPECT_EQ(SupportAttachment::text(QStringLiteral("x"), c.name).has_value(), c.safe);
    }
    const auto attachment = SupportAttachment::text(QStringLiteral("Dump created at: ü"), QStringLiteral("PMAssertions.txt"));
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->data(), QStringLiteral("Dump created at: ü").toUtf8());
    EXPECT_EQ(attachment->mimeType(), SupportAttachment::TextMimeType);
}

TEST_F(SupportRequestClientTest, WithoutAnAddressTheRequestIsSavedAsAFolderAndTheMessageSaysWhere)
{
    const auto dump = SupportAttachment::text(QStringLiteral("line 1\nline 2"), QStringLiteral("PMAssertions.txt"));
    // The byte 0x89 can't start a UTF-8 character, so the image reads back unchanged only if it is
    // never treated as text. The length of 4 leaves out the literal's closing zero.
    const auto image = SupportAttachment::data(QByteArray("\x89PNG", 4), QStringLiteral("screen.png"), QStringLiteral("image/png"));
    const SupportRequestResult result = client().createRequest(QStringLiteral("App Name: Zoom\nCall Duration: 61.500000 s"), std::nullopt,
                                                               {*dump, *image}, QStringLiteral("thread-7"));

    ASSERT_TRUE(result.saved()) << result.message.toStdString();
    // absolutePath leaves out the last part, so this compares the parent of the request's folder
    // with the folder given to the client.
    EXPECT_EQ(QFileInfo(result.folder).absolutePath(), QDir::cleanPath(folder));
    // The folder's timestamp has no colons in the time, unlike createdAt below, which keeps the
    // usual form 09:00:00.
    EXPECT_EQ(QFileInfo(result.folder).fileName(), QStringLiteral("Request-2026-01-05T090000Z"));
    EXPECT_EQ(result.message, QStringLiteral("The support request was saved to “%1”.").arg(result.folder));
    EXPECT_EQ(result.composeUrl, std::nullopt);

    const QJsonObject request = requestJson(result);
    EXPECT_EQ(request[QStringLiteral("subject")].toString(), QStringLiteral("Vantry Support Request"));
    EXPECT_EQ(request[QStringLiteral("body")].toString(), QStringLiteral("App Name: Zoom\nCall Duration: 61.500000 s"));
    EXPECT_EQ(request[QStringLiteral("threadId")].toString(), QStringLiteral("thread-7"));
    EXPECT_EQ(request[QStringLiteral("createdAt")].toString(), QStringLiteral("2026-01-05T09:00:00Z"));
    EXPECT_EQ(request[QStringLiteral("attachments")].toArray().size(), 2);
    // The system the request came from as its user knows it, not the version the code branches on.
    EXPECT_EQ(request[QStringLiteral("operatingSystem")].toString(), Platform::PlatformInfo::systemDescription());
    // The text is compared to the last byte: a subject line, an empty line, then the body with no
    // line break added at its end.
    EXPECT_EQ(readAll(result.folder + QStringLiteral("/message.txt")),
              QByteArray("Subject: Vantry Support Request\n\nApp Name: Zoom\nCall Duration: 61.500000 s"));
    EXPECT_EQ(readAll(result.folder + QStringLiteral("/attachments/PMAssertions.txt")), QByteArray("line 1\nline 2"));
    EXPECT_EQ(readAll(result.folder + QStringLiteral("/attachments/screen.png")), QByteArray("\x89PNG", 4));

    // Only the user can read what the request holds, and nothing half-written is left.
    EXPECT_EQ(QFileInfo(result.folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(result.folder + QStringLiteral("/request.json")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // One entry in the parent means that the finished folder is there and no second, temporary one
    // beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Request-2026-01-05T090000Z")});
}

// The fake clock doesn't move between the two calls, so both requests would get the same folder
// name. The second has -2 appended instead of writing into the first.
TEST_F(SupportRequestClientTest, AnEmptyRequestStillGetsAFolderAndRequestsOfOneSecondDoNotCollide)
{
    const SupportRequestResult first = client().createRequest();
    const SupportRequestResult second = client().createRequest(std::nullopt, QStringLiteral("Custom"));
    ASSERT_TRUE(first.saved());
    ASSERT_TRUE(second.saved());
    EXPECT_NE(first.folder, second.folder);
    EXPECT_TRUE(second.folder.endsWith(QStringLiteral("-2")));
    EXPECT_TRUE(requestJson(first)[QStringLiteral("body")].isNull());
    EXPECT_TRUE(requestJson(first)[QStringLiteral("threadId")].isNull());
    // Without attachments the subfolder isn't created, so its absence is a normal state for
    // anything reading a request.
    EXPECT_FALSE(QFileInfo::exists(first.folder + QStringLiteral("/attachments")));
    EXPECT_EQ(requestJson(second)[QStringLiteral("subject")].toString(), QStringLiteral("Custom"));
}

// The number goes before the extension, so the second log.txt becomes "log 2.txt" and still opens
// as text. README has no extension and gets the number at its end. The first of each name stays as
// it was.
TEST_F(SupportRequestClientTest, RepeatedAttachmentNamesAreKeptApart)
{
    const auto a = SupportAttachment::text(QStringLiteral("a"), QStringLiteral("log.txt"));
    const auto b = SupportAttachment::text(QStringLiteral("b"), QStringLiteral("log.txt"));
    const auto c = SupportAttachment::text(QStringLiteral("c"), QStringLiteral("README"));
    const auto d = SupportAttachment::text(QStringLiteral("d"), QStringLiteral("README"));
    const SupportRequestResult result = client().createRequest(std::nullopt, std::nullopt, {*a, *b, *c, *d});
    ASSERT_TRUE(result.saved());
    // Sorted by character code: R comes before l, and the space in "log 2.txt" before the dot in
    // "log.txt".
    EXPECT_EQ(QDir(result.folder + QStringLiteral("/attachments")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("README"), QStringLiteral("README 2"), QStringLiteral("log 2.txt"), QStringLiteral("log.txt")}));
    // The contents are checked too, since the right names alone would not show that the second
    // attachment went into the renamed file.
    EXPECT_EQ(readAll(result.folder + QStringLiteral("/attachments/log 2.txt")), QByteArray("b"));
}

TEST_F(SupportRequestClientTest, AFolderThatCannotBeWrittenFailsWithAMessageAndLeavesNothing)
{
    // A plain file at the folder's path makes creating anything below it fail, even for a user
    // whom permissions would not stop.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const SupportRequestResult result = client().createRequest(QStringLiteral("body"));
    EXPECT_FALSE(result.saved());
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("The support request could not be saved: ")));
    // An empty folder path goes with a failed save, so callers should look at saved() before
    // building paths from it.
    EXPECT_TRUE(result.folder.isEmpty());
}

TEST_F(SupportRequestClientTest, WithAnAddressTheResultAlsoPreparesAMailNamingTheFolder)
{
    // The body is made of characters with a meaning in a URL. Unescaped, the & would end the body
    // field and the # would start a fragment, cutting off the rest of the text.
    const QString body = QStringLiteral("a&b=c #1 + 50% ?\nnext");
    const SupportRequestResult result = client(QStringLiteral("help@example.org")).createRequest(body, QStringLiteral("Call & more"));
    ASSERT_TRUE(result.saved());
    EXPECT_EQ(result.message,
              QStringLiteral("The support request was saved to “%1”. Please send it to help@example.org.").arg(result.folder));
    ASSERT_TRUE(result.composeUrl);
    const QUrl url = *result.composeUrl;
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@example.org"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Call & more"));
    // The mail's body gains a sentence naming the folder, because a mailto link carries text and
    // the user has to attach the files by hand.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              body + QStringLiteral("\n\nThe attachments of this request are in the folder “%1”.").arg(result.folder));
    EXPECT_EQ(url.fragment(), QString());

    // An address that isn't plain costs the request its mail link but not its folder. The first of
    // these would add a field of its own to the link, and the last has a domain without a dot.
    for (const QString &bad :
         {QStringLiteral("help@example.org?bcc=x@evil.test"), QStringLiteral("not an address"), QStringLiteral("a@b")}) {
        SCOPED_TRACE(bad.toStdString());
        const SupportRequestResult other = client(bad).createRequest();
        EXPECT_TRUE(other.saved());
        EXPECT_EQ(other.composeUrl, std::nullopt);
    }
}

TEST_F(SupportRequestClientTest, TheDefaultClientUsesTheStateFolderAndTheAddressSetting)
{
    // These are the shared standard defaults, not a domain of the test's own, so what is stored
    // here has to be removed again at the end.
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    SupportRequestClient defaultClient;
    EXPECT_EQ(defaultClient.supportAddress(), QString());
    EXPECT_EQ(defaultClient.folder(), qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Vantry/SupportRequests"));
    const SupportRequestResult saved = defaultClient.createRequest(QStringLiteral("hello"));
    ASSERT_TRUE(saved.saved());
    EXPECT_TRUE(saved.folder.startsWith(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Vantry/SupportRequests/")));

    // The client was built before this value is stored and still reports it, so the setting is
    // read when asked for and not kept from construction. The spaces around the address are
    // trimmed.
    defaults.setValue(SupportRequestClient::SupportAddressKey, QStringLiteral(" support@example.org "));
    EXPECT_EQ(defaultClient.supportAddress(), QStringLiteral("support@example.org"));
    EXPECT_TRUE(defaultClient.createRequest().composeUrl.has_value());
    // Leaves the setting empty again for whatever reads the standard defaults next in this
    // process.
    defaults.removeObject(SupportRequestClient::SupportAddressKey);
}
