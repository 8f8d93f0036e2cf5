#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/NewOutlookInfoExtractor.h"

#include "Frameworks/VantryLegacy/StringMatching.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class NewOutlookInfoExtractorTest : public ExtractorTest {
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
        auto sample = sampleOf(windows);
        NewOutlookInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents().value_or(QStringList{"<unset>"});
    }
};

TEST_F(NewOutlookInfoExtractorTest, SummaryRowGivesSenderAndSubject)
{
    auto w = mainWindow();
    selectedMessageCell(w.list, "Unread, Subject: Budget review, Sender: Ann Lee, 10:42");
    addHeader(w.messages, "Header Sender", "Header Subject");
    EXPECT_EQ(run({w.window}), (QStringList{"Work", "Inbox", "Ann Lee", "Budget review"}));
}

TEST_F(NewOutlookInfoExtractorTest, SummaryPatternIsGreedyInTheSubject)
{
    const auto match = VantryLegacy::firstMatch(QStringLiteral("Subject: A, B, Sender: Ann, x"),
                                                NewOutlookInfoExtractor::summaryRowExpression());
    ASSERT_TRUE(match);
    EXPECT_EQ(match->captured(1), "A, B");
    EXPECT_EQ(match->captured(2), "Ann");
}

TEST_F(NewOutlookInfoExtractorTest, ATranslatedPatternThatDoesNotCompileMatchesNothing)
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

TEST_F(NewOutlookInfoExtractorTest, FallbacksForSenderAndSubject)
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

TEST_F(NewOutlookInfoExtractorTest, FolderPathNeedsExactlyOneSelectedFolder)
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

TEST_F(NewOutlookInfoExtractorTest, FolderRowsBeingRenamedAndCyclicChains)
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

TEST_F(NewOutlookInfoExtractorTest, ComposeFieldsAndHeaders)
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

TEST_F(NewOutlookInfoExtractorTest, MessageWindowTitles)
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

TEST_F(NewOutlookInfoExtractorTest, AWindowWithoutTextPassesTheTurn)
{
    auto silent = app.window();
    silent.child("AXSplitGroup").child("AXSplitGroup");
    auto w = mainWindow();
    EXPECT_EQ(run({silent, w.window}), (QStringList{"Work", "Inbox"}));
}

} // namespace
