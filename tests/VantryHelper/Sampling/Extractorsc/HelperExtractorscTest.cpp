#include "../SamplingTestSupport.h"

#include "VantryHelper/Sampling/Extractors/AdobeProjectPathInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/FinalCutInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/GitHubDesktopInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/MailWritingInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/MimestreamInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/NewOutlookInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/NotesInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/NotionInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/SparkInfoExtractor.h"

#include "Frameworks/VantryLegacy/StringMatching.h"
#include "Frameworks/VantryLegacy/StringTrimming.h"
#include "Platform/Accessibility/AXError.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QTranslator>

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

constexpr qint32 pid = 7;

class ExtractorscTest : public SamplingTest {
protected:
    std::shared_ptr<VantryUI::VQActivity> activity(const QList<Platform::AXElement> &windows,
                                                   const std::optional<QString> &localizedName = std::nullopt)
    {
        return activityFor(pid, bundle, windows, localizedName);
    }
    std::shared_ptr<VantryUI::VQActivity> activityWithoutWindows()
    {
        auto result = activityFor(pid, bundle, {});
        result->setAccessibilityWindows(std::nullopt);
        return result;
    }
    // Whether advanced accessibility was asked for (it leaves its flag in the application's domain).
    void enableAdvancedAccessibilitySetting()
    {
        preferences().setAdvancedAccessibilityTrackingEnabled(true);
        AdvancedAccessibility::setHintHandler([] {});
        Platform::UserDefaults::suite(bundle).removeObject(AdvancedAccessibility::voiceOverOnOffKey);
    }
    bool advancedAccessibilityAsked() const
    {
        return Platform::UserDefaults::suite(bundle).boolForKey(AdvancedAccessibility::voiceOverOnOffKey).value_or(false);
    }
    static SimulatedElement webArea(const SimulatedElement &window) { return window.child("AXScrollArea").child("AXWebArea"); }
    static SimulatedElement groups(SimulatedElement element, int count)
    {
        for (int i = 0; i < count; ++i)
            element = element.child("AXGroup");
        return element;
    }

    QString bundle = QStringLiteral("org.example.app");
    SimulatedElement app = sim.application(pid, bundle);
};

// The registrations each extractor makes for itself.
TEST_F(ExtractorscTest, RegistersItsIdentifiers)
{
    MailWritingInfoExtractor::registerBundleIdentifiers();
    MimestreamInfoExtractor::registerBundleIdentifiers();
    NewOutlookInfoExtractor::registerBundleIdentifiers();
    SparkInfoExtractor::registerBundleIdentifiers();
    NotionInfoExtractor::registerBundleIdentifiers();
    NotesInfoExtractor::registerBundleIdentifiers();
    GitHubDesktopInfoExtractor::registerBundleIdentifiers();
    AdobeProjectPathInfoExtractor::registerBundleIdentifiers();
    FinalCutInfoExtractor::registerBundleIdentifiers();
    const std::pair<const char *, QString> expected[] = {
        {"com.apple.mail", MailWritingInfoExtractor::className()},
        {"com.mimestream.Mimestream", MimestreamInfoExtractor::className()},
        {"com.microsoft.Outlook", NewOutlookInfoExtractor::className()},
        {"com.readdle.SparkDesktop", SparkInfoExtractor::className()},
        {"com.readdle.SparkDesktop.appstore", SparkInfoExtractor::className()},
        {"notion.id", NotionInfoExtractor::className()},
        {"com.apple.Notes", NotesInfoExtractor::className()},
        {"com.github.GitHubClient", GitHubDesktopInfoExtractor::className()},
        {"com.adobe.PremierePro.10", AdobeProjectPathInfoExtractor::className()},
        {"com.adobe.PremierePro.24", AdobeProjectPathInfoExtractor::className()},
        {"com.adobe.PremierePro.29", AdobeProjectPathInfoExtractor::className()},
        {"com.adobe.AfterEffects", AdobeProjectPathInfoExtractor::className()},
        {"com.apple.FinalCut", FinalCutInfoExtractor::className()},
        {"com.apple.FinalCutTrial", FinalCutInfoExtractor::className()},
        {"com.apple.FinalCutPro", FinalCutInfoExtractor::className()},
        {"com.apple.FinalCutPro10", FinalCutInfoExtractor::className()},
    };
    for (const auto &[identifier, className] : expected)
        EXPECT_EQ(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, className) << identifier;
    for (const char *identifier : {"com.adobe.PremierePro.9", "com.adobe.PremierePro.30"})
        EXPECT_NE(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, AdobeProjectPathInfoExtractor::className());
}

// Every extractor leaves a sample alone when there is nothing to read, or the reads fail.
TEST_F(ExtractorscTest, EmptyAndFailingTreesLeaveTheSampleUnchanged)
{
    using Write = void (*)(VantryUI::VQActivity &);
    const std::pair<const char *, Write> extractors[] = {
        {"mail", &MailWritingInfoExtractor::writeDetailsForActivity},
        {"mimestream", &MimestreamInfoExtractor::writeDetailsForActivity},
        {"outlook", &NewOutlookInfoExtractor::writeDetailsForActivity},
        {"spark", &SparkInfoExtractor::writeDetailsForActivity},
        {"notion", &NotionInfoExtractor::writeDetailsForActivity},
        {"notes", &NotesInfoExtractor::writeDetailsForActivity},
        {"github", &GitHubDesktopInfoExtractor::writeDetailsForActivity},
        {"adobe", &AdobeProjectPathInfoExtractor::writeDetailsForActivity},
        {"finalcut", &FinalCutInfoExtractor::writeDetailsForActivity},
    };
    auto empty = app.window();
    auto failing = app.window();
    failing.child("AXSplitGroup").child("AXScrollArea");
    failing.failAll(Platform::AXError::CannotComplete);
    auto hanging = app.window();
    hanging.child("AXSplitGroup");
    hanging.timeOutAll();
    for (const auto &[name, write] : extractors) {
        for (const auto &windows : {QList<Platform::AXElement>{}, QList<Platform::AXElement>{empty, failing, hanging}}) {
            auto sample = activity(windows);
            write(*sample);
            EXPECT_EQ(sample->details().pathComponents(), std::nullopt) << name;
            EXPECT_EQ(sample->details().documentPath(), std::nullopt) << name;
            EXPECT_EQ(sample->details().windowTitle(), std::nullopt) << name;
        }
        auto absent = activityWithoutWindows();
        sim.resetRequestCounts();
        write(*absent);
        EXPECT_EQ(sim.totalRequestCount(), 0) << name;
        EXPECT_EQ(absent->details().pathComponents(), std::nullopt) << name;
    }
}

// --- mail compose window ---

struct MailCase {
    const char *name;
    QStringList tokens;
    const char *subject;
    const char *popUpValue;
    bool secondAddressField;
    QStringList expected;
};

class MailWritingTest : public ExtractorscTest, public ::testing::WithParamInterface<MailCase> { };

TEST_P(MailWritingTest, DescribesTheComposeWindow)
{
    const auto &c = GetParam();
    auto window = app.window();
    window.child("AXStaticText", {{"AXValue", "To:"}});
    auto to = window.child("AXTextField", {{"AXValue", "ignored"}});
    for (const QString &token : c.tokens)
        to.child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", token}});
    to.child("AXStaticText", {{"AXValue", "not a token"}});
    if (c.secondAddressField) {
        window.child("AXStaticText", {{"AXValue", "Cc:"}});
        window.child("AXTextField").child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", "Carl"}});
    }
    window.child("AXStaticText", {{"AXValue", "Subject:"}});
    window.child("AXTextField", {{"AXValue", QString::fromUtf8(c.subject)}});
    window.child("AXStaticText", {{"AXValue", "From:"}});
    window.child("AXPopUpButton", {{"AXValue", "Plain"}});
    window.child("AXPopUpButton", {{"AXValue", QString::fromUtf8(c.popUpValue)}});
    auto sample = activity({window});
    MailWritingInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailWritingTest,
    ::testing::Values(MailCase{"full",
                               {"Ann", "Bob"},
                               "Budget",
                               "Ann Lee <ann@example.com>",
                               false,
                               {"From: Ann Lee <ann@example.com>", "To: Ann, Bob", "Budget"}},
                      MailCase{"no_recipients_no_subject", {}, "", "ann@example.com", false, {"From: ann@example.com", "To: "}},
                      MailCase{"pop_up_without_address", {"Ann"}, "Budget", "Work", false, {"To: Ann", "Budget"}},
                      MailCase{"copy_recipients_ignored", {"Ann"}, "Budget", "a@b", true, {"From: a@b", "To: Ann", "Budget"}},
                      MailCase{"empty_token_left_out", {"Ann", "", "Bob"}, "Budget", "a@b", false, {"From: a@b", "To: Ann, Bob", "Budget"}},
                      // A "%@" in a value is the value's own text, not a placeholder.
                      MailCase{"placeholder_in_value", {"%@"}, "%@", "%@@x", false, {"From: %@@x", "To: %@", "%@"}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ExtractorscTest, MailShapesThatAreNotComposeWindows)
{
    // Only an address field: its own value is the subject.
    auto onlyField = app.window();
    auto split = onlyField.child("AXSplitGroup");
    split.child("AXStaticText", {{"AXValue", "To:"}});
    split.child("AXTextField", {{"AXValue", "draft"}}).child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", "Ann"}});
    split.child("AXButton");
    auto sample = activity({onlyField});
    MailWritingInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"To: Ann", "draft"}));

    auto noColon = app.window();
    noColon.child("AXStaticText", {{"AXValue", "Subject"}});
    noColon.child("AXTextField");
    noColon.child("AXTextField");
    auto twoFields = app.window();
    twoFields.child("AXStaticText", {{"AXValue", "To:"}});
    twoFields.child("AXTextField");
    auto second = app.window();
    second.child("AXStaticText", {{"AXValue", "To:"}});
    second.child("AXTextField").child("AXStaticText", {{"AXSubrole", "AXTextAttachment"}, {"AXValue", "Zoe"}});
    second.child("AXTextField", {{"AXValue", "Later"}});
    auto third = app.window();
    third.child("AXStaticText", {{"AXValue", "To:"}});
    third.child("AXTextField");
    third.child("AXTextField", {{"AXValue", "Never"}});

    auto walked = activity({noColon, twoFields, second, third});
    MailWritingInfoExtractor::writeDetailsForActivity(*walked);
    EXPECT_EQ(walked->details().pathComponents(), (QStringList{"To: Zoe", "Later"}));

    auto none = activity({noColon, twoFields});
    MailWritingInfoExtractor::writeDetailsForActivity(*none);
    EXPECT_EQ(none->details().pathComponents(), std::nullopt);
}

TEST_F(ExtractorscTest, MailTextsComeFromTheTranslations)
{
    class Translator : public QTranslator {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char *, const char *source, const char *, int) const override
        {
            return QString::fromUtf8(source) == u"From: %@" ? QStringLiteral("Von: %@") : QString();
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    auto window = app.window();
    window.child("AXStaticText", {{"AXValue", "An:"}});
    window.child("AXTextField");
    window.child("AXPopUpButton", {{"AXValue", "a@b"}});
    auto sample = activity({window});
    MailWritingInfoExtractor::writeDetailsForActivity(*sample);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"Von: a@b", "To: "}));
}

// --- Mimestream ---

struct MimestreamComposeCase {
    const char *name;
    bool popUp;
    const char *title;
    QStringList expected;
};

class MimestreamComposeTest : public ExtractorscTest, public ::testing::WithParamInterface<MimestreamComposeCase> { };

TEST_P(MimestreamComposeTest, ComposeWindow)
{
    const auto &c = GetParam();
    auto window = app.window({{"AXIdentifier", "ComposeWindow"}, {"AXTitle", QString::fromUtf8(c.title)}});
    window.child("AXTextField", {{"AXValue", "x"}});
    if (c.popUp)
        window.child("AXPopUpButton", {{"AXValue", "Work"}});
    auto sample = activity({window});
    MimestreamInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MimestreamComposeTest,
                         ::testing::Values(MimestreamComposeCase{"titled", true, "Lunch plans", {"Work", "New Message", "Lunch plans"}},
                                           MimestreamComposeCase{"untitled", true, "New Message", {"Work", "New Message"}},
                                           MimestreamComposeCase{"empty_title", true, "", {"Work", "New Message"}},
                                           MimestreamComposeCase{"no_pop_up", false, "Lunch plans", {"New Message", "Lunch plans"}}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ExtractorscTest, MimestreamMainWindow)
{
    const auto mainWindow = [&](const char *title, bool selected, bool sidebar) {
        auto window = app.window({{"AXTitle", QString::fromUtf8(title)}});
        auto split = window.child("AXSplitGroup");
        if (sidebar)
            split.child("AXScrollArea").child("AXTable").set("AXSelectedRows", AXValue::elements({}));
        auto table = split.child("AXScrollArea").child("AXTable");
        split.child("AXButton");
        auto row = table.child("AXRow");
        auto cell = row.child("AXCell");
        cell.child("AXImage", {{"AXIdentifier", "_NS:1"}});
        cell.child("AXStaticText", {{"AXValue", "Ann"}});
        cell.child("AXStaticText", {{"AXIdentifier", "_NS:129"}, {"AXValue", "Budget"}});
        auto other = table.child("AXRow");
        other.child("AXCell").child("AXStaticText", {{"AXValue", "Bob"}});
        if (selected)
            table.set("AXSelectedRows", AXValue::elements({row, other}));
        return window;
    };
    const std::tuple<const char *, Platform::AXElement, QStringList> cases[] = {
        {"selected", mainWindow("Inbox", true, false), {"Inbox", "Ann", "Budget"}},
        {"list_after_sidebar", mainWindow("Inbox", true, true), {"Inbox", "Ann", "Budget"}},
        {"nothing_selected", mainWindow("Inbox", false, false), {"Inbox"}},
        {"empty_title", mainWindow("", false, false), {""}},
    };
    for (const auto &[name, window, expected] : cases) {
        auto sample = activity({window});
        MimestreamInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), expected) << name;
    }

    // Only the first window counts: a compose window behind it is read as a main window.
    auto compose = app.window({{"AXIdentifier", "ComposeWindow"}, {"AXTitle", "Lunch"}});
    auto plain = app.window({{"AXTitle", "Drafts"}});
    auto sample = activity({plain, compose});
    MimestreamInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"Drafts"}));
}

// --- Outlook ---

class OutlookTest : public ExtractorscTest {
protected:
    // A main window: folder outline with Work > Inbox selected, and a message split group.
    struct MainWindow {
        SimulatedElement window;
        SimulatedElement outline;
        SimulatedElement inbox;
        SimulatedElement messages;
        SimulatedElement list;
    };
    MainWindow mainWindow()
    {
        MainWindow w;
        w.window = app.window();
        auto inner = w.window.child("AXSplitGroup").child("AXSplitGroup");
        w.outline = inner.child("AXScrollArea").child("AXOutline");
        auto work = w.outline.child("AXRow");
        work.child("AXCell").child("AXGroup").child("AXStaticText", {{"AXValue", "Work"}});
        w.inbox = w.outline.child("AXRow", {{"AXDisclosedByRow", AXValue(work)}});
        w.inbox.child("AXCell").child("AXGroup").child("AXStaticText", {{"AXValue", "Inbox"}});
        w.outline.set("AXSelectedRows", AXValue::elements({w.inbox}));
        w.messages = inner.child("AXSplitGroup");
        w.list = w.messages.child("AXGroup");
        return w;
    }
    static SimulatedElement selectedMessageCell(const SimulatedElement &list, const QString &description)
    {
        auto table = list.child("AXScrollArea").child("AXTable");
        auto row = table.child("AXRow");
        table.set("AXSelectedRows", AXValue::elements({row}));
        return row.child("AXCell", {{"AXDescription", description}});
    }
    static void addHeader(const SimulatedElement &messages, const QString &sender, const QString &subject)
    {
        auto header = messages.child("AXGroup", {{"AXIdentifier", "HeaderMainContainer"}});
        header.child("AXScrollArea")
            .child("AXGroup", {{"AXIdentifier", "messageHeaderFromContent"}})
            .child("AXButton", {{"AXValue", sender}});
        header.child("AXStaticText", {{"AXValue", subject}});
    }
    QStringList run(const QList<Platform::AXElement> &windows)
    {
        auto sample = activity(windows);
        NewOutlookInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents().value_or(QStringList{"<unset>"});
    }
};

TEST_F(OutlookTest, SummaryRowGivesSenderAndSubject)
{
    auto w = mainWindow();
    selectedMessageCell(w.list, "Unread, Subject: Budget review, Sender: Ann Lee, 10:42");
    addHeader(w.messages, "Header Sender", "Header Subject");
    EXPECT_EQ(run({w.window}), (QStringList{"Work", "Inbox", "Ann Lee", "Budget review"}));
}

TEST_F(OutlookTest, SummaryPatternIsGreedyInTheSubject)
{
    const auto match = VantryLegacy::firstMatch(QStringLiteral("Subject: A, B, Sender: Ann, x"),
                                                NewOutlookInfoExtractor::summaryRowExpression());
    ASSERT_TRUE(match);
    EXPECT_EQ(match->captured(1), "A, B");
    EXPECT_EQ(match->captured(2), "Ann");
}

TEST_F(OutlookTest, ATranslatedPatternThatDoesNotCompileMatchesNothing)
{
    class Translator : public QTranslator {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char *, const char *source, const char *, int) const override
        {
            return QString::fromUtf8(source).startsWith(u"Subject: ") ? QStringLiteral("Betreff: (.+, Absender: ([^,]+,") : QString();
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    const QRegularExpression expression = NewOutlookInfoExtractor::makeSummaryRowExpression();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_FALSE(expression.isValid());
    EXPECT_FALSE(VantryLegacy::firstMatch(QStringLiteral("Betreff: (.+, Absender: ([^,]+,"), expression));
}

TEST_F(OutlookTest, FallbacksForSenderAndSubject)
{
    struct Case {
        const char *name;
        const char *imageTitle;
        const char *headerSender;
        QStringList expected;
    };
    const Case cases[] = {
        {"image_and_header", "Ann Lee", "Ann Lee (Finance)", {"Work", "Inbox", "Ann Lee (Finance)", "Header Subject"}},
        {"header_sender_not_containing", "Ann Lee", "A. Lee", {"Work", "Inbox", "Ann Lee", "Header Subject"}},
        {"no_image_title", "", "A. Lee", {"Work", "Inbox", "A. Lee", "Header Subject"}},
    };
    for (const auto &c : cases) {
        auto w = mainWindow();
        auto cell = selectedMessageCell(w.list, "Ungelesen, Betreff: Budget, Absender: Ann, 10:42");
        cell.child("AXImage", {{"AXTitle", QString::fromUtf8(c.imageTitle)}});
        addHeader(w.messages, QString::fromUtf8(c.headerSender), "Header Subject");
        EXPECT_EQ(run({w.window}), c.expected) << c.name;
    }
}

TEST_F(OutlookTest, FolderPathNeedsExactlyOneSelectedFolder)
{
    for (int selected : {0, 2}) {
        auto w = mainWindow();
        QList<Platform::AXElement> rows;
        for (const auto &row : w.outline.children().mid(0, selected))
            rows.append(row);
        w.outline.set("AXSelectedRows", AXValue::elements(rows));
        selectedMessageCell(w.list, "Unread, Subject: Budget, Sender: Ann, 1");
        EXPECT_EQ(run({w.window}), (QStringList{"Ann", "Budget"})) << selected;
    }
}

TEST_F(OutlookTest, FolderRowsBeingRenamedAndCyclicChains)
{
    auto w = mainWindow();
    auto renamed = w.outline.child("AXRow", {{"AXDisclosedByRow", AXValue(w.inbox)}});
    renamed.child("AXCell").child("AXGroup").child("AXTextField", {{"AXValue", "Projects"}});
    w.outline.set("AXSelectedRows", AXValue::elements({renamed}));
    EXPECT_EQ(run({w.window}), (QStringList{"Work", "Inbox", "Projects"}));

    // A disclosing chain that returns to the selected row ends there.
    auto work = w.outline.children().first();
    work.set("AXDisclosedByRow", AXValue(renamed));
    EXPECT_EQ(run({w.window}), (QStringList{"Work", "Inbox", "Projects"}));
}

TEST_F(OutlookTest, ComposeFieldsAndHeaders)
{
    auto w = mainWindow();
    w.messages.child("AXPopUpButton");
    w.messages.child("AXScrollArea").child("AXTextField").child("AXStaticText", {{"AXValue", "me@example.com"}});
    w.messages.child("AXTextField", {{"AXValue", "Draft subject"}});
    EXPECT_EQ(run({w.window}), (QStringList{"Work", "Inbox", "me@example.com", "Draft subject"}));

    // One group only: no header is consulted.
    auto single = mainWindow();
    // mainWindow() made one group already (the list); the header is the second.
    addHeader(single.messages, "Ann", "Hi");
    EXPECT_EQ(run({single.window}), (QStringList{"Work", "Inbox", "Ann", "Hi"}));
    auto lonely = mainWindow();
    lonely.list.child("AXStaticText", {{"AXValue", "Subject"}});
    EXPECT_EQ(run({lonely.window}), (QStringList{"Work", "Inbox"}));
}

TEST_F(OutlookTest, MessageWindowTitles)
{
    struct Case {
        const char *title;
        QStringList expected;
    };
    const Case cases[] = {
        {"Budget review - Inbox • Work", {"Work", "Inbox", "Ann", "Budget"}},
        {"Inbox • Work", {"Work", "Ann", "Budget"}},
        {"A • B • C", {"Ann", "Budget"}},
        {"No bullets", {"Ann", "Budget"}},
        {"A - B - C • D", {"D", "C", "Ann", "Budget"}},
        {"A -  • D", {"D", "", "Ann", "Budget"}},
    };
    for (const auto &c : cases) {
        auto window = app.window({{"AXTitle", QString::fromUtf8(c.title)}});
        auto outer = window.child("AXSplitGroup");
        outer.child("AXGroup");
        auto header = outer.child("AXGroup", {{"AXIdentifier", "HeaderMainContainer"}});
        header.child("AXScrollArea").child("AXStaticText").child("AXButton", {{"AXValue", "Ann"}});
        header.child("AXStaticText", {{"AXValue", "Budget"}});
        EXPECT_EQ(run({window}), c.expected) << c.title;
    }

    // Without a header group the fields of the pane are read.
    auto window = app.window({{"AXTitle", "x"}});
    auto outer = window.child("AXSplitGroup");
    outer.child("AXScrollArea").child("AXTextField").child("AXStaticText", {{"AXValue", "Bob"}});
    outer.child("AXTextField", {{"AXValue", "Plans"}});
    EXPECT_EQ(run({window}), (QStringList{"Bob", "Plans"}));
}

TEST_F(OutlookTest, AWindowWithoutTextPassesTheTurn)
{
    auto silent = app.window();
    silent.child("AXSplitGroup").child("AXSplitGroup");
    auto w = mainWindow();
    EXPECT_EQ(run({silent, w.window}), (QStringList{"Work", "Inbox"}));
}

// --- Spark ---

class SparkTest : public ExtractorscTest {
protected:
    // The page down to its content group.
    SimulatedElement content(const SimulatedElement &window)
    {
        auto third = groups(webArea(window), 3);
        third.child("AXGroup");
        auto second = third.child("AXGroup");
        second.child("AXGroup");
        return second.child("AXGroup").child("AXGroup");
    }
    static SimulatedElement textIn(const SimulatedElement &parent, const QString &text, const QStringList &classes)
    {
        auto container = parent.child("AXGroup", {{"AXDOMClassList", AXValue::strings(classes)}});
        container.child("AXStaticText", {{"AXValue", text}});
        return container;
    }
    // The example page: heading, then an item with avatar initials, sender and date.
    SimulatedElement examplePage(const QString &avatarClass = QStringLiteral("avatar-circle"))
    {
        auto window = app.window();
        auto page = content(window);
        groups(page, 4).child("AXStaticText", {{"AXValue", "Quarterly report"}});
        auto list = page.child("AXGroup").child("AXGroup");
        list.child("AXGroup");
        auto item = list.child("AXGroup");
        item.child("AXButton");
        item.child("AXGroup").child("AXGroup").child("AXStaticText", {{"AXValue", "Today"}});
        auto people = item.child("AXGroup");
        textIn(people, "AL", {"x", avatarClass});
        textIn(people, "Ann Lee", {"name"});
        return window;
    }
    std::optional<QStringList> run(const QList<Platform::AXElement> &windows)
    {
        auto sample = activity(windows);
        SparkInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
};

TEST_F(SparkTest, ReadsHeadingSenderAndDate)
{
    for (const char *avatar : {"avatar-circle", "Avatar", "big-AVATAR"})
        EXPECT_EQ(run({examplePage(QString::fromLatin1(avatar))}), (QStringList{"Quarterly report", "Ann Lee", "Today"})) << avatar;
}

TEST_F(SparkTest, HeadingSharingItsContainerAndMissingClassLists)
{
    auto window = app.window();
    auto page = content(window);
    auto heading = groups(page, 4);
    heading.child("AXStaticText", {{"AXValue", "Quarterly report"}});
    heading.child("AXStaticText", {{"AXValue", "3 unread"}});
    auto list = page.child("AXGroup").child("AXGroup");
    auto item = list.child("AXGroup");
    item.child("AXButton");
    item.child("AXButton");
    auto people = item.child("AXGroup");
    people.child("AXGroup").child("AXStaticText", {{"AXValue", "No class list"}});
    textIn(people, "Ann Lee", {});
    EXPECT_EQ(run({window}), (QStringList{"Ann Lee"}));
}

TEST_F(SparkTest, SearchDepthsAreBounded)
{
    auto window = app.window();
    auto page = content(window);
    page.child("AXGroup");
    auto list = page.child("AXGroup").child("AXGroup");
    auto item = list.child("AXGroup");
    item.child("AXButton");
    item.child("AXButton");
    // The text sits nine levels below the item's third child.
    auto deep = groups(item.child("AXGroup"), 7);
    textIn(deep, "Too deep", {});
    EXPECT_EQ(run({window}), QStringList{});

    auto shallow = app.window();
    auto shallowPage = content(shallow);
    shallowPage.child("AXGroup");
    auto shallowItem = shallowPage.child("AXGroup").child("AXGroup").child("AXGroup");
    shallowItem.child("AXButton");
    shallowItem.child("AXButton");
    textIn(groups(shallowItem.child("AXGroup"), 6), "Deep enough", {});
    EXPECT_EQ(run({shallow}), (QStringList{"Deep enough"}));
}

TEST_F(SparkTest, OtherPagesAndWindows)
{
    auto settings = app.window();
    groups(webArea(settings), 3).child("AXStaticText", {{"AXValue", "Settings"}});
    EXPECT_EQ(run({settings}), std::nullopt);
    // Only the first window is read.
    EXPECT_EQ(run({settings, examplePage()}), std::nullopt);
}

TEST_F(SparkTest, AdvancedAccessibilityIsAskedOnlyWithAWindowList)
{
    bundle = QStringLiteral("com.readdle.SparkDesktop");
    enableAdvancedAccessibilitySetting();
    auto absent = activityWithoutWindows();
    SparkInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_FALSE(advancedAccessibilityAsked());
    auto sample = activity({examplePage()});
    SparkInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

// --- Notion ---

class NotionTest : public ExtractorscTest {
protected:
    // The row of bar items inside the page.
    SimulatedElement bar(const SimulatedElement &window, int groupsInThird = 2)
    {
        auto third = groups(webArea(window), 3);
        third.child("AXButton");
        SimulatedElement last;
        for (int i = 0; i < groupsInThird; ++i)
            last = third.child("AXGroup");
        return groups(last, 3);
    }
};

TEST_F(NotionTest, LinksAndButtonsOfTheBar)
{
    auto window = app.window();
    auto items = bar(window);
    items.child("AXGroup").child("AXLink", {{"AXDescription", "Team Space"}});
    items.child("AXButton", {{"AXTitle", "Roadmap"}});
    items.child("AXStaticText", {{"AXValue", "text"}});
    auto sample = activity({window});
    NotionInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"Team Space", "Roadmap"}));
    EXPECT_EQ(sample->details().documentPath(), std::nullopt);
}

TEST_F(NotionTest, FallsBackToTheWindowTitle)
{
    struct Case {
        const char *name;
        std::optional<QString> title;
        std::optional<QString> documentPath;
        std::optional<QString> expectedPath;
    };
    const Case cases[] = {
        {"title_becomes_path", QStringLiteral("Roadmap"), std::nullopt, QStringLiteral("Roadmap")},
        {"empty_title", QString(), std::nullopt, std::nullopt},
        {"path_present", QStringLiteral("Roadmap"), QStringLiteral("/kept"), QStringLiteral("/kept")},
    };
    auto window = app.window();
    auto items = bar(window);
    items.child("AXGroup").child("AXStaticText");
    items.child("AXButton");
    auto oneGroup = app.window();
    bar(oneGroup, 1).child("AXButton", {{"AXTitle", "Hidden"}});
    for (const auto &c : cases) {
        auto sample = activity({window, oneGroup});
        sample->details().setWindowTitle(c.title);
        sample->details().setDocumentPath(c.documentPath);
        NotionInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().documentPath(), c.expectedPath) << c.name;
        EXPECT_EQ(sample->details().pathComponents(), std::nullopt) << c.name;
    }
}

TEST_F(NotionTest, AdvancedAccessibilityOnlyWithAWindowList)
{
    bundle = QStringLiteral("notion.id");
    enableAdvancedAccessibilitySetting();
    auto absent = activityWithoutWindows();
    absent->details().setWindowTitle(QStringLiteral("Roadmap"));
    NotionInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_FALSE(advancedAccessibilityAsked());
    EXPECT_EQ(absent->details().documentPath(), std::nullopt);
    auto sample = activity({app.window()});
    NotionInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

// --- Notes ---

class NotesTest : public ExtractorscTest {
protected:
    // A window whose note list has one selected row; texts go into the row's innermost cell.
    SimulatedElement noteCell(const SimulatedElement &topLevel)
    {
        auto split = topLevel.child("AXSplitGroup");
        split.child("AXScrollArea").child("AXOutline");
        auto table = split.child("AXScrollArea").child("AXTable");
        auto row = table.child("AXRow");
        table.set("AXSelectedRows", AXValue::elements({row}));
        return row.child("AXCell").child("AXCell");
    }
    static void text(const SimulatedElement &cell, const QString &value, double y)
    {
        cell.child("AXStaticText", {{"AXValue", value}, {"AXPosition", QPointF(10, y)}});
    }
    std::optional<QStringList> run(const QList<Platform::AXElement> &windows, const std::optional<QString> &title,
                                   const std::optional<QString> &name = QStringLiteral("Notes"))
    {
        auto sample = activity(windows, name);
        sample->details().setWindowTitle(title);
        NotesInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
    void TearDown() override
    {
        Platform::PlatformInfo::setOperatingSystemVersionForTesting(std::nullopt);
        ExtractorscTest::TearDown();
    }
};

TEST_F(NotesTest, TopmostTextOfTheSelectedNote)
{
    for (const auto &[groceries, yesterday, expected] :
         {std::tuple{300.0, 320.0, "Groceries"}, std::tuple{320.0, 300.0, "Yesterday"}, std::tuple{300.0, 300.0, "Groceries"}}) {
        auto window = app.window();
        auto cell = noteCell(window);
        cell.child("AXStaticText", {{"AXValue", "No position"}});
        cell.child("AXStaticText", {{"AXValue", "Sized"}, {"AXPosition", QSizeF(1, 1)}});
        text(cell, "", 1);
        text(cell, "Groceries", groceries);
        text(cell, "Yesterday", yesterday);
        EXPECT_EQ(run({window}, QStringLiteral("Shopping List")), QStringList{QString::fromLatin1(expected)});
    }
}

TEST_F(NotesTest, LongTextsAreCutAndEllipsisSkipsTheWindow)
{
    auto window = app.window();
    text(noteCell(window), QString(80, u'a'), 1);
    const auto components = run({window}, std::nullopt);
    ASSERT_TRUE(components);
    EXPECT_EQ(components->first(), VantryLegacy::truncated(QString(80, u'a'), 50, VantryLegacy::TruncatePosition::tail));
    EXPECT_EQ(components->first().size(), 50);

    auto skipped = app.window();
    text(noteCell(skipped), QStringLiteral("…more"), 1);
    EXPECT_EQ(run({skipped}, QStringLiteral("Shopping List")), QStringList{"Shopping List"});
}

TEST_F(NotesTest, WindowTitleFallback)
{
    auto window = app.window();
    window.child("AXSplitGroup");
    EXPECT_EQ(run({window}, QStringLiteral("Shopping List")), QStringList{"Shopping List"});
    EXPECT_EQ(run({window}, QStringLiteral("Notes")), std::nullopt);
    EXPECT_EQ(run({window}, QStringLiteral("Notes"), QStringLiteral("\u200ENotes")), std::nullopt);
    EXPECT_EQ(run({window}, QStringLiteral("Notes"), std::nullopt), QStringList{"Notes"});
    EXPECT_EQ(run({window}, std::nullopt), std::nullopt);
    EXPECT_EQ(run({}, QStringLiteral("Shopping List")), QStringList{"Shopping List"});
}

TEST_F(NotesTest, OlderSystemsLookBelowTheFirstChild)
{
    auto window = app.window();
    text(noteCell(window.child("AXGroup")), QStringLiteral("Nested"), 1);
    EXPECT_EQ(run({window}, QStringLiteral("T")), QStringList{"T"});
    Platform::PlatformInfo::setOperatingSystemVersionForTesting(Platform::OperatingSystemVersion{12, 6, 0});
    EXPECT_EQ(run({window}, QStringLiteral("T")), QStringList{"Nested"});
}

TEST_F(NotesTest, CellChainsThatReturnToThemselvesEnd)
{
    auto window = app.window();
    auto cell = noteCell(window);
    cell.append("AXChildren", cell);
    EXPECT_EQ(run({window}, QStringLiteral("T")), QStringList{"T"});
}

// --- GitHub Desktop ---

class GitHubDesktopTest : public ExtractorscTest {
protected:
    SimulatedElement toolbar(const SimulatedElement &window)
    {
        auto third = groups(webArea(window), 3);
        third.child("AXGroup", {{"AXDOMIdentifier", "other"}});
        return third.child("AXGroup", {{"AXDOMIdentifier", "desktop-app-contents"}})
            .child("AXGroup", {{"AXDOMIdentifier", "desktop-app-toolbar"}});
    }
    static void button(const SimulatedElement &toolbar, const QStringList &classes, const QString &text)
    {
        auto group = toolbar.child("AXGroup", {{"AXDOMClassList", AXValue::strings(classes)}}).child("AXButton").child("AXGroup");
        group.child("AXGroup").child("AXStaticText", {{"AXValue", "first"}});
        group.child("AXGroup").child("AXStaticText", {{"AXValue", text}});
    }
    std::optional<QStringList> run(const QList<Platform::AXElement> &windows)
    {
        auto sample = activity(windows);
        GitHubDesktopInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
};

TEST_F(GitHubDesktopTest, TextOfTheFirstToolbarButton)
{
    auto first = app.window();
    button(toolbar(first), {"toolbar-item", "toolbar-button"}, "my-project");
    EXPECT_EQ(run({first}), QStringList{"my-project"});

    auto second = app.window();
    auto bar = toolbar(second);
    bar.child("AXGroup");
    button(bar, {"toolbar-button-like"}, "wrong");
    button(bar, {"toolbar-button"}, "right");
    EXPECT_EQ(run({second}), QStringList{"right"});

    auto empty = app.window();
    auto emptyBar = toolbar(empty);
    button(emptyBar, {"toolbar-button"}, "");
    button(emptyBar, {"toolbar-button"}, "later");
    EXPECT_EQ(run({empty}), std::nullopt);

    // The later window wins; windows without the page are skipped.
    auto noWebArea = app.window();
    auto noContents = app.window();
    groups(webArea(noContents), 3).child("AXGroup");
    EXPECT_EQ(run({first, noWebArea, second, noContents}), QStringList{"right"});
}

TEST_F(GitHubDesktopTest, AdvancedAccessibilityOnlyWithAWindowList)
{
    bundle = QStringLiteral("com.github.GitHubClient");
    enableAdvancedAccessibilitySetting();
    auto absent = activityWithoutWindows();
    GitHubDesktopInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_FALSE(advancedAccessibilityAsked());
    auto sample = activity({app.window()});
    GitHubDesktopInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

// --- Adobe ---

struct AdobeCase {
    const char *name;
    std::optional<QString> title;
    std::optional<QString> documentPath;
    std::optional<QString> expectedPath;
    std::optional<QString> expectedTitle;
};

class AdobeTest : public ExtractorscTest, public ::testing::WithParamInterface<AdobeCase> { };

TEST_P(AdobeTest, ProjectPathFromTheTitle)
{
    const auto &c = GetParam();
    bundle = QStringLiteral("com.adobe.PremierePro.24");
    enableAdvancedAccessibilitySetting();
    auto sample = activity({app.window()});
    sample->details().setWindowTitle(c.title);
    sample->details().setDocumentPath(c.documentPath);
    sim.resetRequestCounts();
    AdobeProjectPathInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().documentPath(), c.expectedPath);
    EXPECT_EQ(sample->details().windowTitle(), c.expectedTitle);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdobeTest,
    ::testing::Values(AdobeCase{"premiere_edited", QStringLiteral("Adobe Premiere Pro 2024 - /Users/me/Movies/Trailer.prproj *"),
                                std::nullopt, QStringLiteral("/Users/me/Movies/Trailer.prproj"), std::nullopt},
                      AdobeCase{"after_effects_with_rest", QStringLiteral("Adobe After Effects 2023 - /a/b.aep - Comp 1"), std::nullopt,
                                QStringLiteral("/a/b.aep"), QStringLiteral("Comp 1")},
                      AdobeCase{"greedy", QStringLiteral("/a/b.aep and /c/d.prproj"), std::nullopt,
                                QStringLiteral("/a/b.aep and /c/d.prproj"), std::nullopt},
                      AdobeCase{"no_slash", QStringLiteral("Trailer.prproj"), std::nullopt, std::nullopt, QStringLiteral("Trailer.prproj")},
                      AdobeCase{"path_present", QStringLiteral("/a/b.aep"), QStringLiteral("/x"), QStringLiteral("/x"),
                                QStringLiteral("/a/b.aep")},
                      AdobeCase{"empty_path_present", QStringLiteral("/a/b.aep"), QString(), QString(), QStringLiteral("/a/b.aep")},
                      AdobeCase{"no_title", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// --- Final Cut ---

class FinalCutTest : public ExtractorscTest {
protected:
    struct Browser {
        SimulatedElement window;
        SimulatedElement firstOutline;
        SimulatedElement secondOutline;
    };
    // Two panes; the one at y (top-left origin) holds the outlines when it is highest on screen.
    Browser browser(double topPaneY = 0, double otherPaneY = 400)
    {
        Browser b;
        b.window = app.window();
        auto panes = b.window.child("AXSplitGroup").child("AXGroup").child("AXSplitGroup");
        panes.child("AXGroup", {{"AXPosition", QPointF(0, otherPaneY)}, {"AXSize", QSizeF(100, 100)}});
        auto top = panes.child("AXGroup", {{"AXPosition", QPointF(0, topPaneY)}, {"AXSize", QSizeF(100, 100)}});
        auto inner = top.child("AXSplitGroup").child("AXGroup").child("AXSplitGroup");
        auto scroll = inner.child("AXScrollArea");
        b.firstOutline = scroll.child("AXOutline");
        scroll.set("AXContents", AXValue::elements({b.firstOutline}));
        b.secondOutline = inner.child("AXGroup").child("AXSplitGroup").child("AXScrollArea").child("AXOutline");
        return b;
    }
    static SimulatedElement row(const SimulatedElement &outline, const QString &text,
                                const std::optional<SimulatedElement> &parent = std::nullopt)
    {
        auto r = outline.child("AXRow");
        if (parent)
            r.set("AXDisclosedByRow", AXValue(*parent));
        r.child("AXCell").child("AXGroup").child("AXStaticText", {{"AXValue", text}});
        return r;
    }
    static void select(const SimulatedElement &outline, const SimulatedElement &r)
    {
        outline.set("AXSelectedRows", AXValue::elements({r}));
    }
    std::optional<QStringList> run(const QList<Platform::AXElement> &windows)
    {
        auto sample = activity(windows);
        FinalCutInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
};

TEST_F(FinalCutTest, SelectedRowsWithTheirDisclosingRows)
{
    auto b = browser();
    auto library = row(b.firstOutline, "Library A");
    select(b.firstOutline, row(b.firstOutline, "Event 1", library));
    EXPECT_EQ(run({b.window}), (QStringList{"Library A", "Event 1"}));

    auto project = row(b.secondOutline, "Project");
    select(b.secondOutline, project);
    EXPECT_EQ(run({b.window}), (QStringList{"Library A", "Event 1", "Project"}));

    // A chain that returns to a row already in it ends there.
    library.set("AXDisclosedByRow", AXValue(project));
    project.set("AXDisclosedByRow", AXValue(library));
    EXPECT_EQ(run({b.window}), (QStringList{"Project", "Library A", "Event 1", "Library A", "Project"}));
}

TEST_F(FinalCutTest, CellTexts)
{
    auto r = app.window().child("AXRow");
    r.child("AXTextField", {{"AXValue", ""}});
    r.child("AXStaticText", {{"AXValue", "Clip"}});
    EXPECT_EQ(FinalCutInfoExtractor::cellText(r), "Clip");
    auto nested = app.window().child("AXRow");
    nested.child("AXCell").child("AXGroup").child("AXTextField", {{"AXValue", "Deep"}});
    EXPECT_EQ(FinalCutInfoExtractor::cellText(nested), "Deep");
    auto cyclic = app.window().child("AXRow");
    cyclic.append("AXChildren", cyclic);
    cyclic.set("AXRole", "AXCell");
    EXPECT_EQ(FinalCutInfoExtractor::cellText(cyclic), std::nullopt);
}

TEST_F(FinalCutTest, TopPaneIsTheHighestOnScreen)
{
    // The outlines' pane lies lower: the other pane is read and yields nothing.
    auto lower = browser(500, 0);
    select(lower.firstOutline, row(lower.firstOutline, "Hidden"));
    EXPECT_EQ(run({lower.window}), std::nullopt);
    // Equal top edges: the earlier candidate wins, which holds no outline.
    auto equal = browser(0, 0);
    select(equal.firstOutline, row(equal.firstOutline, "Hidden"));
    EXPECT_EQ(run({equal.window}), std::nullopt);
    auto higher = browser(0, 400);
    select(higher.firstOutline, row(higher.firstOutline, "Shown"));
    EXPECT_EQ(run({lower.window, higher.window}), QStringList{"Shown"});
}

TEST_F(FinalCutTest, ComponentsSetEarlierAreKept)
{
    auto b = browser();
    select(b.firstOutline, row(b.firstOutline, "Event"));
    auto sample = activity({b.window});
    sample->details().setPathComponents(QStringList{"Kept"});
    sim.resetRequestCounts();
    FinalCutInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(sample->details().pathComponents(), QStringList{"Kept"});
    EXPECT_EQ(run({browser().window}), std::nullopt);
}

} // namespace
