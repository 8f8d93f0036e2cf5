#include "Platform/AppleEvents/SimulatedAppleEvents.h"
#include "Platform/Foundation/UserDefaults.h"
#include "VantryInfoExtractorService/Extractors/ServiceExtractors.h"
#include "VantryInfoExtractorService/Service/VQAppleScriptInfoExtractorRegistry.h"

#include "VantryInfoExtractorService/Extractors/VQOutlookInfoExtractor.h"
#include "VantryInfoExtractorService/Extractors/VQMailInfoExtractor.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

const ObjectSpecifier app = ObjectSpecifier::application();

AEDescriptor text(const char *value)
{
    return AEDescriptor::text(QString::fromUtf8(value));
}

AEDescriptor ref(const ObjectSpecifier &specifier)
{
    return AEDescriptor::specifier(specifier);
}

class ExtractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQAppleScriptInfoExtractorRegistry::reset();
        VQAppleScriptInfoExtractorRegistry::setDesktopFileLookup([](const QString &) { return std::nullopt; });
        ServiceExtractors::registerAll();
        events.install();
    }
    void TearDown() override { VQAppleScriptInfoExtractorRegistry::reset(); }

    Platform::SimulatedScriptableApplication &add(const char *bundleIdentifier)
    {
        m_bundle = QString::fromLatin1(bundleIdentifier);
        return events.addApplication(42, m_bundle);
    }

    VQActivityDetails run(std::optional<QString> windowTitle, std::optional<QString> documentPath = {},
                          const char *bundleIdentifier = nullptr)
    {
        auto details = std::make_shared<VQActivityDetails>();
        details->setWindowTitle(std::move(windowTitle));
        details->setDocumentPath(std::move(documentPath));
        Platform::RunningApplication application;
        application.processIdentifier = 42;
        application.bundleIdentifier = bundleIdentifier ? QString::fromLatin1(bundleIdentifier) : m_bundle;
        VQActivity activity(application, details);
        VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
        return *details;
    }

    Platform::SimulatedAppleEvents events;
    QString m_bundle;
};

} // namespace

// Chromium-family browsers.

struct ChromeCase {
    const char *name;
    const char *bundleIdentifier;
    const char *title;
    const char *tabName;
    const char *address;
    const char *expectedTitle;
    const char *expectedPath;
};

class ChromeExtractor : public ExtractorTest, public ::testing::WithParamInterface<ChromeCase> { };

TEST_P(ChromeExtractor, CleansTheTitleAndTakesTheActiveTab)
{
    const auto &c = GetParam();
    auto &chrome = add(c.bundleIdentifier);
    const ObjectSpecifier window = app.elements("cwin").at(1);
    chrome.answer(window, ref(window));
    chrome.answer(window.property("mode"), text("normal"));
    if (c.tabName)
        chrome.answer(window.property("acTa").property("pnam"), text(c.tabName));
    if (c.address)
        chrome.answer(window.property("acTa").property("URL "), text(c.address));
    const VQActivityDetails details = run(c.title ? std::optional<QString>(QString::fromUtf8(c.title)) : std::nullopt);
    EXPECT_EQ(details.windowTitle(), c.expectedTitle ? std::optional<QString>(QString::fromUtf8(c.expectedTitle)) : std::nullopt);
    EXPECT_EQ(details.documentPath(), c.expectedPath ? std::optional<QString>(QString::fromUtf8(c.expectedPath)) : std::nullopt);
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 4);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChromeExtractor,
    ::testing::Values(
        ChromeCase{"Gmail", "com.google.Chrome", "Inbox - Gmail - Google Chrome", "Inbox", "https://mail.example.com/", "Inbox – Gmail",
                   "https://mail.example.com/"},
        ChromeCase{"Speaker", "com.google.Chrome", "News - Google Chrome", "News 🔊", nullptr, "News", nullptr},
        ChromeCase{"Placeholder", "com.google.Chrome", "Item-0", "Docs", nullptr, "Docs", nullptr},
        ChromeCase{"Brave", "com.brave.Browser", "Page – Audio playing - Brave", "Other", nullptr, "Page", nullptr},
        ChromeCase{"Memory", "com.google.Chrome", "Doc - High memory usage - 1.5 GB - Google Chrome", nullptr, nullptr, "Doc", nullptr},
        ChromeCase{"DevTools", "com.google.Chrome", "DevTools - https://example.com/a", "DevTools", "chrome-devtools://x",
                   "DevTools – https://example.com/a", "https://example.com/a"},
        ChromeCase{"DevToolsNoAddress", "com.google.Chrome", "DevTools", "Tools", "chrome-devtools://x", "Tools", "chrome-devtools://x"},
        ChromeCase{"Extension", "com.google.Chrome", "Options", "Options", "chrome-extension://abc/options.html", "Options", nullptr}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ExtractorTest, ChromeIncognitoTitleIsPrivateEvenWhenNotRunning)
{
    const VQActivityDetails details = run(QStringLiteral("Page (Incognito)"), {}, "com.google.Chrome");
    EXPECT_TRUE(details.isPrivateActivity());
    EXPECT_EQ(events.sentCount(), 0);
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::notChecked);
}

TEST_F(ExtractorTest, ChromeIncognitoWindowModeIsPrivate)
{
    auto &chrome = add("com.google.Chrome");
    const ObjectSpecifier window = app.elements("cwin").at(1);
    chrome.answer(window, ref(window));
    chrome.answer(window.property("mode"), text("incognito"));
    EXPECT_TRUE(run(QStringLiteral("Page")).isPrivateActivity());
}

TEST_F(ExtractorTest, ArcAppendsTheSpaceUnlessPresentOrPrivate)
{
    auto &arc = add("company.thebrowser.Browser");
    const ObjectSpecifier window = app.elements("WiND").at(1);
    arc.answer(window, ref(window));
    arc.answer(window.property("acSp").property("pnam"), text("Work"));
    EXPECT_EQ(run(QStringLiteral("Docs")).windowTitle(), QStringLiteral("Docs – Work"));
    EXPECT_EQ(run(QStringLiteral("Docs – Work")).windowTitle(), QStringLiteral("Docs – Work"));
    arc.answer(window.property("mode"), text("incognito"));
    EXPECT_EQ(run(QStringLiteral("Docs")).windowTitle(), QStringLiteral("Docs"));
}

// Mail.

struct MailTitleCase {
    const char *title;
    const char *expected;
};

class MailTitle : public ExtractorTest, public ::testing::WithParamInterface<MailTitleCase> { };

TEST_P(MailTitle, CountsAreCutFromTheTitleWithoutEvents)
{
    EXPECT_EQ(run(QString::fromUtf8(GetParam().title), {}, "com.apple.mail").windowTitle(), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(events.sentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, MailTitle,
                         ::testing::Values(MailTitleCase{"Inbox – 1,234 messages, 56 unread", "Inbox"},
                                           MailTitleCase{"Sent (12 messages)", "Sent"},
                                           MailTitleCase{"Quarterly report", "Quarterly report"}));

class MailExtractor : public ExtractorTest {
protected:
    void SetUp() override
    {
        ExtractorTest::SetUp();
        auto &mail = add("com.apple.mail");
        const ObjectSpecifier front = app.elements("cwin").byID(AEDescriptor::integer(7));
        mail.answer(app.elements("cwin").at(1), ref(front));
        const ObjectSpecifier viewer = app.elements("mvwr").byID(AEDescriptor::integer(1));
        mail.answer(app.elements("mvwr"), AEDescriptor::list({ref(viewer)}));
        mail.answer(viewer.property("cwin"), ref(front));
        message = app.elements("mssg").byID(AEDescriptor::integer(99));
        mail.answer(viewer.property("smgs"), AEDescriptor::list({ref(message)}));
        mail.answer(message.property("subj"), text("Budget"));
        mail.answer(message.property("sndr"), text("ann@example.com"));
        const ObjectSpecifier projects = app.elements("mbxp").byName(QStringLiteral("Projects"));
        const ObjectSpecifier work = app.elements("mbxp").byName(QStringLiteral("Work"));
        mail.answer(message.property("mbxp"), ref(projects));
        mail.answer(projects.property("pnam"), text("Projects"));
        mail.answer(projects.property("mbxc"), ref(work));
        mail.answer(work.property("pnam"), text("Work"));
        mail.answer(work.property("mbxc"), AEDescriptor::missingValue());
        mail.answer(work.property("mact").property("pnam"), text("Office"));
    }
    ObjectSpecifier message;
};

TEST_F(MailExtractor, FrontViewerMessageGivesAccountMailboxesSenderSubject)
{
    const VQActivityDetails details = run(QStringLiteral("Inbox – 1,234 messages, 56 unread"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Inbox"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"Office", "Work", "Projects", "ann@example.com", "Budget"}));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    // window, viewers, viewer window, selection, subject, sender, mailbox, 2 per mailbox, account.
    EXPECT_EQ(events.sentCount(), 12);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

TEST_F(MailExtractor, SenderThatIsNoTextIsLeftOut)
{
    events.application(42)->answer(message.property("sndr"), AEDescriptor::integer(3));
    EXPECT_EQ(run(QStringLiteral("Inbox")).pathComponents(), (QStringList{"Office", "Work", "Projects", "Budget"}));
}

TEST_F(MailExtractor, ApplicationSelectionNeedsTheSubjectInTheWindowTitle)
{
    auto *mail = events.application(42);
    mail->answer(app.elements("mvwr"), AEDescriptor::list({}));
    mail->answer(app.property("slct"), AEDescriptor::list({ref(message)}));
    mail->answer(app.elements("cwin").byID(AEDescriptor::integer(7)).property("pnam"), text("Re: Budget"));
    EXPECT_EQ(run(QStringLiteral("Re: Budget")).pathComponents()->size(), 5);
    mail->answer(app.elements("cwin").byID(AEDescriptor::integer(7)).property("pnam"), text("Other"));
    EXPECT_FALSE(run(QStringLiteral("Other")).pathComponents());
}

// Postbox.

struct PostboxCase {
    const char *identifier;
    QStringList expected;
};

class PostboxExtractor : public ExtractorTest, public ::testing::WithParamInterface<PostboxCase> { };

TEST_P(PostboxExtractor, FoldersComeFromTheIdentifier)
{
    auto &postbox = add("com.postbox-inc.postbox");
    const ObjectSpecifier message = app.elements("mssg").byID(AEDescriptor::integer(1));
    postbox.answer(app.property("slct"), AEDescriptor::list({ref(message)}));
    postbox.answer(message.property("subj"), text("Subject"));
    postbox.answer(message.property("sndr"), text("Sender"));
    postbox.answer(message.property("ID  "), text(GetParam().identifier));
    EXPECT_EQ(run(QStringLiteral("Postbox")).pathComponents(), GetParam().expected);
    EXPECT_EQ(events.sentCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, PostboxExtractor,
                         ::testing::Values(PostboxCase{"x://a/B/C#17", {"a", "B", "C", "Sender", "Subject"}},
                                           PostboxCase{"x://a/B#1#2", {"a", "B#1", "Sender", "Subject"}},
                                           PostboxCase{"x://a/B", {"a", "B", "Sender", "Subject"}},
                                           PostboxCase{"a/b", {"Sender", "Subject"}},
                                           PostboxCase{"x://a//C#1", {"a", "", "C", "Sender", "Subject"}}));

TEST_F(ExtractorTest, PostboxWithTwoMessagesSelectedWritesNothing)
{
    auto &postbox = add("com.postbox-inc.postbox");
    postbox.answer(app.property("slct"), AEDescriptor::list({ref(app.elements("mssg").at(1)), ref(app.elements("mssg").at(2))}));
    postbox.setPermissionStatus(-1743);
    const VQActivityDetails details = run(QStringLiteral("Postbox"));
    EXPECT_FALSE(details.pathComponents());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::denied);
}

// Finder.

class FinderExtractor : public ExtractorTest {
protected:
    void SetUp() override
    {
        ExtractorTest::SetUp();
        desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
        ASSERT_FALSE(desktop.isEmpty());
        QDir().mkpath(desktop);
        auto &finder = add("com.apple.finder");
        finder.answer(app.elements("brow").at(1).property("fvtg").property("pURL"), text("file:///home/a/Projects/"));
    }
    QString desktop;
};

TEST_F(FinderExtractor, FrontWindowFolderBecomesTheDocumentPath)
{
    const VQActivityDetails details = run(QStringLiteral("Projects"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("file:///home/a/Projects/"));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 2);
}

TEST_F(FinderExtractor, DesktopInsertionLocationGivesTheDesktopFolder)
{
    const QString name = QDir(desktop).dirName();
    events.application(42)->answer(app.property("pins"), ref(app.elements("cfol").byName(name)));
    EXPECT_EQ(run(QStringLiteral("Projects")).documentPath(), QUrl::fromLocalFile(desktop + u'/').toString());

    events.application(42)->answer(app.elements("brow").at(1).property("fvtg").property("pURL"),
                                   text(("file:///x/" + name).toUtf8().constData()));
    EXPECT_EQ(run(QStringLiteral("Desktop")).documentPath(), QStringLiteral("file:///x/") + name);
}

TEST_F(FinderExtractor, NoTitleOrAirDropSendsNothing)
{
    EXPECT_FALSE(run(std::nullopt).documentPath());
    EXPECT_FALSE(run(QStringLiteral("AirDrop")).documentPath());
    EXPECT_EQ(events.sentCount(), 0);
}

// Airmail and Spark.

TEST_F(ExtractorTest, AirmailMainWindowGivesThreeComponentsAndNeverDeletes)
{
    auto &airmail = add("it.bloop.airmail2");
    const ObjectSpecifier message = app.elements("mssg").byID(AEDescriptor::integer(5));
    airmail.answer(app.property("asmm"), ref(message));
    airmail.answer(message.elements("AmTo").at(1).property("radd"), text("bob@example.com"));
    airmail.answer(message.property("sndr"), text("ann@example.com"));
    airmail.answer(message.property("subj"), text("Plans"));
    Platform::UserDefaults::standard().setValue(QStringLiteral("VQAirmailInfoExtractor_deleteSelectedMessageObjects"), true);
    EXPECT_EQ(run(QStringLiteral("Airmail")).pathComponents(), (QStringList{"bob@example.com", "ann@example.com", "Plans"}));
    EXPECT_EQ(run(QStringLiteral("Plans")).pathComponents()->size(), 3);
    EXPECT_FALSE(run(QStringLiteral("Other")).pathComponents());
    for (const auto &event : events.sentEvents())
        EXPECT_FALSE(event.eventClass == Platform::FourCharCode("core") && event.eventID == Platform::FourCharCode("delo"));
    Platform::UserDefaults::standard().removeObject(QStringLiteral("VQAirmailInfoExtractor_deleteSelectedMessageObjects"));
}

TEST_F(ExtractorTest, SparkStripsItsNameAndAddsTheMessageTitle)
{
    auto &spark = add("com.readdle.smartemail-Mac");
    spark.answerEvent("spkg", "smtl", Platform::AppleEventResult::reply(text("Weekly report")));
    VQActivityDetails details = run(QStringLiteral("Spark - Inbox"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Inbox"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"Inbox", "Weekly report"}));
    details = run(QStringLiteral("Spark - "));
    EXPECT_FALSE(details.windowTitle());
    EXPECT_EQ(details.pathComponents(), (QStringList{"Weekly report"}));
}

// Opt-in get-paths.

TEST_F(ExtractorTest, GetPathsRepliesBecomeComponentsOrPath)
{
    auto &bear = add("net.shinyfrog.bear");
    bear.answerEvent("Vnty", "Gpat", Platform::AppleEventResult::reply(AEDescriptor::textList({"A", "B", "C"})));
    VQActivityDetails details = run(QStringLiteral("Bear"), QStringLiteral("/keep"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(details.documentPath(), QStringLiteral("/keep"));
    bear.answerEvent("Vnty", "Gpat", Platform::AppleEventResult::reply(text("/Users/a/Chapter.md")));
    EXPECT_EQ(run(QStringLiteral("Bear")).documentPath(), QStringLiteral("/Users/a/Chapter.md"));
    bear.answerEvent("Vnty", "Gpat", Platform::AppleEventResult::reply(AEDescriptor::list({})));
    details = run(QStringLiteral("Bear"));
    EXPECT_FALSE(details.pathComponents());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);

    add("com.ulyssesapp.mac").answerEvent("Ulys", "Gpat", Platform::AppleEventResult::reply(text("/u")));
    EXPECT_EQ(run(QStringLiteral("Ulysses")).documentPath(), QStringLiteral("/u"));
    EXPECT_TRUE(events.sentEvents().last().eventClass == Platform::FourCharCode("Ulys"));
}

// Editors and document applications.

TEST_F(ExtractorTest, CodaAndMarsEdit)
{
    auto &coda = add("com.panic.Coda2");
    coda.answer(app.elements("docu").at(1).property("doce").property("PTpa"), text("/site/index.html"));
    VQActivityDetails details = run(QStringLiteral("Coda"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("/site/index.html"));
    EXPECT_EQ(events.sentCount(), 1);

    events.clearLog();
    auto &marsEdit = add("com.red-sweater.marsedit");
    marsEdit.answer(app.property("SeWb").property("pnam"), text("My Blog"));
    details = run(QStringLiteral("MarsEdit"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"My Blog"}));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 2);

    marsEdit.forget(app.property("SeWb").property("pnam"));
    details = run(QStringLiteral("MarsEdit"));
    ASSERT_TRUE(details.pathComponents());
    EXPECT_TRUE(details.pathComponents()->isEmpty());
}

TEST_F(ExtractorTest, DevonThinkSplitsTheLocation)
{
    auto &devon = add("com.devon-technologies.think3");
    devon.answer(app.property("DTcu").property("pnam"), text("Research"));
    devon.answer(app.property("DTdr").property("DTlo"), text("/Projects/2024/"));
    devon.answer(app.property("DTdr").property("pnam"), text("Notes"));
    EXPECT_EQ(run(QStringLiteral("DEVONthink")).pathComponents(), (QStringList{"Research", "Projects", "2024", "Notes"}));
    EXPECT_EQ(events.sentCount(), 3);
}

TEST_F(ExtractorTest, BBEditAndSlackSendNothingWhenTheirFieldIsKnown)
{
    add("com.barebones.bbedit");
    run(QStringLiteral("x"), QStringLiteral("/known"));
    add("com.tinyspeck.slackmacgap");
    run(QStringLiteral("general"));
    EXPECT_EQ(events.sentCount(), 0);
}

TEST_F(ExtractorTest, OfficeIsNotRegisteredUnlessSwitchedOn)
{
    add("com.microsoft.Word");
    EXPECT_TRUE(run(QStringLiteral("report")).noInfoExtractorFound());
}

TEST_F(ExtractorTest, SafariUsesTheLastDocumentWhenOnlyItMatches)
{
    auto &safari = add("com.apple.Safari");
    const ObjectSpecifier first = app.elements("docu").at(1);
    const ObjectSpecifier last = app.elements("docu").last();
    safari.answer(first, ref(first));
    safari.answer(first.property("pnam"), text("Other page"));
    safari.answer(last, ref(last));
    safari.answer(last.property("pnam"), text("News"));
    safari.answer(last.property("pURL"), text("https://news.example.com/"));
    const VQActivityDetails details = run(QStringLiteral("News – Today"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("https://news.example.com/"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("News – Today"));
}

TEST_F(ExtractorTest, OrionReplacesAPlaceholderTitleAndAlwaysThePath)
{
    auto &orion = add("com.kagi.kagimacOS");
    const ObjectSpecifier window = app.elements("cwin").at(1);
    orion.answer(window, ref(window));
    orion.answer(window.property("cTab").property("pURL"), text("https://kagi.example/"));
    orion.answer(window.property("cTab").property("pnam"), text("Search"));
    VQActivityDetails details = run(QStringLiteral("Item-0"), QStringLiteral("https://old/"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("https://kagi.example/"));
    EXPECT_EQ(run(QStringLiteral("Valid")).windowTitle(), QStringLiteral("Valid"));
}

TEST_F(ExtractorTest, OutlookMessageWithFolderChain)
{
    auto &outlook = add("com.microsoft.Outlook");
    const ObjectSpecifier item = app.elements("outm").byID(AEDescriptor::integer(3));
    const ObjectSpecifier inbox = app.elements("mfdr").byID(AEDescriptor::integer(1));
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(item)}));
    outlook.answer(item.property("subj"), text("Draft"));
    outlook.answer(item.property("sndr"), AEDescriptor::record({{"radd", text("me@example.com")}}));
    outlook.answer(item.property("cFld"), ref(inbox));
    outlook.answer(inbox.property("pnam"), text("Outbox"));
    outlook.answer(inbox.property("ctnr"), AEDescriptor::missingValue());
    outlook.answer(item.property("cAct").property("pnam"), text("Work"));
    // An outgoing message: no sender address; the folder's account is unknown, so the item's is used.
    EXPECT_EQ(run(QStringLiteral("Outlook")).pathComponents(), (QStringList{"Work", "Outbox", "Draft"}));
}

TEST_F(ExtractorTest, ContainerWalksThatNeverEndStopAtTheirBound)
{
    // Outlook: a folder that is its own container.
    auto &outlook = add("com.microsoft.Outlook");
    const ObjectSpecifier item = app.elements("outm").byID(AEDescriptor::integer(3));
    const ObjectSpecifier loop = app.elements("mfdr").byID(AEDescriptor::integer(1));
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(item)}));
    outlook.answer(item.property("subj"), text("Draft"));
    outlook.answer(item.property("cFld"), ref(loop));
    outlook.answer(loop.property("pnam"), text("Loop"));
    outlook.answer(loop.property("ctnr"), ref(loop));
    const QStringList outlookPath = run(QStringLiteral("Outlook")).pathComponents().value_or(QStringList());
    EXPECT_EQ(outlookPath.count(QStringLiteral("Loop")), VQOutlookInfoExtractor::maximumContainerDepth);
    EXPECT_EQ(outlookPath.last(), QStringLiteral("Draft"));
}

TEST_F(MailExtractor, AMailboxThatContainsItselfStopsTheWalkAtItsBound)
{
    const ObjectSpecifier work = app.elements("mbxp").byName(QStringLiteral("Work"));
    events.application(42)->answer(work.property("mbxc"), ref(work));
    const QStringList path = run(QStringLiteral("Inbox")).pathComponents().value_or(QStringList());
    EXPECT_EQ(path.count(QStringLiteral("Work")), VQMailInfoExtractor::maximumContainerDepth - 1);
    EXPECT_EQ(path.last(), QStringLiteral("Budget"));
    EXPECT_LT(events.sentCount(), 3 * VQMailInfoExtractor::maximumContainerDepth + 12);
}

TEST_F(ExtractorTest, UnknownApplicationGetsNoInfoExtractorFound)
{
    add("org.example.Nothing");
    const VQActivityDetails details = run(QStringLiteral("x"));
    EXPECT_TRUE(details.noInfoExtractorFound());
    EXPECT_EQ(details.windowTitle(), QStringLiteral("x"));
}
