// The helper as the user runs it, recording Firefox ESR and Chromium on the test's own display,
// session bus, accessibility bus and XDG folders, with pages the test serves on 127.0.0.1.
#include "tests/Platform/WindowServer/TrackerProcess.h"
#include "tests/VantryInfoExtractorService/RealBrowsers/BrowserSession.h"
#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

using namespace VantryTest;

namespace {

const QString firefoxPath = QStringLiteral("/fox.html");
const QString firefoxTitle = QStringLiteral("Fox Reading List");
// A single-page site: it shows another item under the same title by changing its address only,
// a few seconds after it was opened, without loading anything.
const QString firefoxSamePagePath = QStringLiteral("/fox-items.html");
const QString firefoxNextItemPath = QStringLiteral("/fox-items.html?item=2");
const QString chromiumPath = QStringLiteral("/chrome.html");
const QString chromiumTitle = QStringLiteral("Chrome Reading List");
const QString privatePath = QStringLiteral("/private-fox-secret.html");
const QString privateTitle = QStringLiteral("Private Fox Secret");
const QString incognitoPath = QStringLiteral("/incognito-chrome-secret.html");
const QString incognitoTitle = QStringLiteral("Incognito Chrome Secret");

class BrowserRecordingEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new BrowserDesktop;
        if (const QString reason = desktop->start({BrowserProcess::Kind::Firefox, BrowserProcess::Kind::Chromium}); !reason.isEmpty()) {
            skipReason = reason.toStdString();
            return;
        }
        pages = &desktop->pages();
        pages->addPage(firefoxPath, firefoxTitle);
        pages->addPage(firefoxSamePagePath, firefoxTitle, QStringLiteral("setTimeout(() => history.pushState({}, '', '?item=2'), 6000);"));
        pages->addPage(chromiumPath, chromiumTitle);
        pages->addPage(privatePath, privateTitle);
        pages->addPage(incognitoPath, incognitoTitle);

        firefox = new BrowserProcess(BrowserProcess::Kind::Firefox);
        chromium = new BrowserProcess(BrowserProcess::Kind::Chromium);
        if (!firefox->start(pages->url(firefoxPath)) || !chromium->start(pages->url(chromiumPath))) {
            startFailure = "a browser did not start";
            return;
        }
        // Both windows are up before the helper samples anything.
        if (!focusWindowNamed(QStringLiteral("^") + firefoxTitle, 60000) || !focusWindowNamed(QStringLiteral("^") + chromiumTitle, 60000)) {
            startFailure = "a browser showed no window with its page";
            return;
        }
        started = QDateTime::currentDateTimeUtc();
        helper = new QProcess;
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        helper->setProcessEnvironment(environment);
        helper->start(programPath(QStringLiteral("VantryHelper")), {});
        if (!helper->waitForStarted(10000))
            startFailure = "the helper did not start";
    }

    static void TearDownTestSuite()
    {
        if (helper && helper->state() != QProcess::NotRunning) {
            helper->terminate();
            if (!helper->waitForFinished(10000))
                helper->kill();
            helper->waitForFinished(5000);
        }
        delete helper;
        helper = nullptr;
        delete chromium;
        chromium = nullptr;
        delete firefox;
        firefox = nullptr;
        pages = nullptr;
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        ASSERT_TRUE(startFailure.empty()) << startFailure;
    }

    static std::vector<VantryDatabase::AppActivityWithStrings> recorded() { return recordedActivities(started); }

    static bool hasDocumentPath(const QString &address)
    {
        for (const auto &entry : recorded()) {
            if (entry.activity.documentPath == address)
                return true;
        }
        return false;
    }

    // Every byte the database keeps (main file and write-ahead log), for a search of texts
    // that must never be stored, not even in a row deleted since.
    static QByteArray databaseBytes()
    {
        QByteArray bytes;
        const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        for (const QString &file : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        return bytes;
    }

    static std::vector<std::string> storedSecrets()
    {
        const QByteArray bytes = databaseBytes();
        std::vector<std::string> found;
        for (const QString &secret : {privateTitle, privatePath, incognitoTitle, incognitoPath}) {
            // SQLite stores texts in UTF-8 here; UTF-16 is searched too, for a database made that way.
            const QByteArray utf8 = secret.toUtf8();
            const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
            if (bytes.contains(utf8) || bytes.contains(utf16))
                found.push_back(secret.toStdString());
        }
        return found;
    }

    // Lets the helper take a few samples of what is in front.
    static void letSamplesPass(int seconds)
    {
        waitFor([] { return false; }, seconds * 1000);
    }

    static inline std::string skipReason;
    static inline std::string startFailure;
    static inline QDateTime started;
    static inline BrowserDesktop *desktop = nullptr;
    static inline LocalPageServer *pages = nullptr;
    static inline BrowserProcess *firefox = nullptr;
    static inline BrowserProcess *chromium = nullptr;
    static inline QProcess *helper = nullptr;
};

TEST_F(BrowserRecordingEndToEndTest, FirefoxPageAddressReachesTheDocumentPath)
{
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + firefoxTitle));
    EXPECT_TRUE(waitFor([] { return hasDocumentPath(pages->url(firefoxPath)); }, 60000))
        << "no activity with document_path " << pages->url(firefoxPath).toStdString();
}

TEST_F(BrowserRecordingEndToEndTest, APageUnderTheSameTitleIsRecordedWithItsOwnAddress)
{
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + firefoxTitle));
    ASSERT_TRUE(waitFor([] { return hasDocumentPath(pages->url(firefoxPath)); }, 60000));
    ASSERT_TRUE(firefox->openTab(pages->url(firefoxSamePagePath)));
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + firefoxTitle));
    ASSERT_TRUE(waitFor([] { return hasDocumentPath(pages->url(firefoxSamePagePath)); }, 20000))
        << "no activity with document_path " << pages->url(firefoxSamePagePath).toStdString();
    // The window keeps its title and the browser announces nothing; only the page's address
    // tells the items apart. The helper reads pages again within seconds, far sooner than it
    // reads other windows again.
    EXPECT_TRUE(waitFor([] { return hasDocumentPath(pages->url(firefoxNextItemPath)); }, 20000))
        << "no activity with document_path " << pages->url(firefoxNextItemPath).toStdString();
}

TEST_F(BrowserRecordingEndToEndTest, ChromiumPageAddressReachesTheDocumentPath)
{
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + chromiumTitle));
    EXPECT_TRUE(waitFor([] { return hasDocumentPath(pages->url(chromiumPath)); }, 60000))
        << "no activity with document_path " << pages->url(chromiumPath).toStdString();
}

TEST_F(BrowserRecordingEndToEndTest, PrivateAndIncognitoPagesLeaveNoTraceInTheDatabase)
{
    // Each private window opens and takes the focus just before a sample, more than once.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(firefox->openPrivateWindow(pages->url(privatePath)));
        ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + privateTitle));
        letSamplesPass(2);
        ASSERT_TRUE(chromium->openPrivateWindow(pages->url(incognitoPath)));
        ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + incognitoTitle));
        letSamplesPass(2);
    }
    // The windows before and after are still recorded, with their pages.
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + firefoxTitle));
    EXPECT_TRUE(waitFor([] { return hasDocumentPath(pages->url(firefoxPath)); }, 60000));
    // Chromium's page address comes through the extraction service.
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^") + chromiumTitle));
    EXPECT_TRUE(waitFor([] { return hasDocumentPath(pages->url(chromiumPath)); }, 60000));

    bool privateSampled = false;
    for (const auto &entry : recorded())
        privateSampled = privateSampled || entry.activity.isPrivate;
    EXPECT_TRUE(privateSampled) << "the private windows were sampled as private";
    EXPECT_EQ(storedSecrets(), std::vector<std::string>());
}

} // namespace
