#include "VantryHelper/Sampling/SamplingTestSupport.h"

#include "VantryHelper/Sampling/AccessibilityDumper.h"

#include <QTextStream>
#include <QUrl>

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class WindowsDumpTest : public SamplingTest {
protected:
    void SetUp() override
    {
        SamplingTest::SetUp();
        Platform::RunningApplication running;
        running.processIdentifier = 501;
        running.bundleIdentifier = QStringLiteral("com.example.Browser");
        windowServer.addApplication(running);
    }

    static QString dump(const QString &bundleIdentifier, const std::optional<QString> &query = std::nullopt)
    {
        QString text;
        QTextStream out(&text);
        AccessibilityDumper::dumpWindowsForApplicationWithBundleIdentifier(bundleIdentifier, query, out);
        return text;
    }
    static QString dumpBrowser(const std::optional<QString> &query = std::nullopt)
    {
        return dump(QStringLiteral("com.example.Browser"), query);
    }
    static void setDepthLimit(qint64 depth)
    {
        preferences().set(depth, QStringLiteral("AXUIElement_maxRecursionLevel"));
        AXUIElement::resetMaxRecursionLevelForTesting();
    }

    SimulatedElement app = sim.application(501, QStringLiteral("com.example.Browser"));
};

TEST_F(WindowsDumpTest, ApplicationThatIsNotRunningIsReportedAndNothingIsRead)
{
    sim.application(777, QStringLiteral("com.example.Hidden")).window({{"AXTitle", "Secret"}});
    EXPECT_EQ(dump(QStringLiteral("com.example.Hidden")), QStringLiteral("Application 'com.example.Hidden' not found.\n"));
    EXPECT_EQ(dump(QStringLiteral("com.example.Hidden"), QStringLiteral("x")),
              QStringLiteral("Application 'com.example.Hidden' not found.\n"));
    EXPECT_EQ(sim.totalRequestCount(), 0);
}

TEST_F(WindowsDumpTest, PrintsMainWindowWithWebAreasThenTheOtherWindowsByListIndex)
{
    auto main = app.window({{"AXTitle", "Inbox"}});
    main.child("AXButton", {{"AXTitle", "OK"}});
    main.child("AXGroup").child("AXStaticText", {{"AXValue", "Hello"}});
    main.child("AXScrollArea")
        .child("AXWebArea", {{"AXURL", QUrl(QStringLiteral("https://example.com/"))}})
        .child("AXLink", {{"AXTitle", "More"}});
    app.window({{"AXSubrole", "AXFloatingWindow"}, {"AXTitle", "Tools"}});
    app.window({{"AXTitle", "Draft"}, {"AXDocument", "file:///tmp/draft.txt"}});
    app.setMainWindow(main).setFocusedWindow(main);

    EXPECT_EQ(dumpBrowser(), QStringLiteral("\n\nMain Window:\n"
                                            "role='AXWindow' title='Inbox'\n"
                                            "|\t(0) role='AXButton' title='OK'\n"
                                            "|\t(1) role='AXGroup'\n"
                                            "|\t(1) |\t(0) role='AXStaticText' value='Hello'\n"
                                            "|\t(2) role='AXScrollArea'\n"
                                            "|\t(2) |\t(0) role='AXWebArea' url='https://example.com/'\n"
                                            "|\t(2) |\t(0) |\t(0) role='AXLink' title='More'\n"
                                            "\n\nMain Window web area #0:\n"
                                            "role='AXWebArea' url='https://example.com/'\n"
                                            "|\t(0) role='AXLink' title='More'\n"
                                            "\n\nFocused Window: Same as Main Window\n"
                                            "\n\nWindow 1:\n"
                                            "role='AXWindow' subrole='AXFloatingWindow' title='Tools'\n"
                                            "\n\nWindow 2:\n"
                                            "role='AXWindow' document='file:///tmp/draft.txt' title='Draft'\n"));
}

// A browser with a normal window and a private one in front of it, at the same place on screen,
// each with a page that only a hit test finds (no scroll area holds it), as Chromium shows them.
TEST_F(WindowsDumpTest, EachWindowIsListedWithItsOwnWebAreaWhileAnotherWindowIsInFront)
{
    const QRectF frame(0, 0, 800, 600);
    const auto browserWindow = [&](const char *title, const char *address) {
        auto window = app.window({{"AXTitle", title}, {"AXFrame", frame}});
        window.child("AXGroup", {{"AXFrame", frame}}).child("AXWebArea", {{"AXFrame", frame}, {"AXURL", QUrl(QString::fromUtf8(address))}});
        return window;
    };
    auto normal = browserWindow("Normal", "https://example.com/normal");
    auto incognito = browserWindow("Incognito", "https://example.com/private");
    app.setMainWindow(normal).setFocusedWindow(incognito);

    EXPECT_EQ(dumpBrowser(), QStringLiteral("\n\nMain Window:\n"
                                            "role='AXWindow' title='Normal'\n"
                                            "|\t(0) role='AXGroup'\n"
                                            "|\t(0) |\t(0) role='AXWebArea' url='https://example.com/normal'\n"
                                            "\n\nMain Window web area #0:\n"
                                            "role='AXWebArea' url='https://example.com/normal'\n"
                                            "\n\nFocused Window:\n"
                                            "role='AXWindow' title='Incognito'\n"
                                            "|\t(0) role='AXGroup'\n"
                                            "|\t(0) |\t(0) role='AXWebArea' url='https://example.com/private'\n"
                                            "\n\nFocused Window web area #0:\n"
                                            "role='AXWebArea' url='https://example.com/private'\n"));
}

struct WindowRolesCase {
    const char *name;
    int mainWindow;    // index into the window list, -1 for none
    int focusedWindow; // likewise
    const char *expected;
};

class WindowRolesTest : public WindowsDumpTest, public ::testing::WithParamInterface<WindowRolesCase> { };

TEST_P(WindowRolesTest, LabelsMainFocusedAndRemainingWindows)
{
    QList<SimulatedElement> windows;
    for (const char *title : {"A", "B", "C"})
        windows.append(app.window({{"AXTitle", title}}));
    if (GetParam().mainWindow >= 0)
        app.setMainWindow(windows.at(GetParam().mainWindow));
    if (GetParam().focusedWindow >= 0)
        app.setFocusedWindow(windows.at(GetParam().focusedWindow));
    EXPECT_EQ(dumpBrowser(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowRolesTest,
                         ::testing::Values(WindowRolesCase{"FocusedDiffersFromMain", 0, 2,
                                                           "\n\nMain Window:\nrole='AXWindow' title='A'\n"
                                                           "\n\nFocused Window:\nrole='AXWindow' title='C'\n"
                                                           "\n\nWindow 1:\nrole='AXWindow' title='B'\n"},
                                           WindowRolesCase{"NoMainWindowCountsAsDifferent", -1, 1,
                                                           "\n\nFocused Window:\nrole='AXWindow' title='B'\n"
                                                           "\n\nWindow 0:\nrole='AXWindow' title='A'\n"
                                                           "\n\nWindow 2:\nrole='AXWindow' title='C'\n"},
                                           WindowRolesCase{"NeitherMainNorFocused", -1, -1,
                                                           "\n\nFocused Window: Same as Main Window\n"
                                                           "\n\nWindow 0:\nrole='AXWindow' title='A'\n"
                                                           "\n\nWindow 1:\nrole='AXWindow' title='B'\n"
                                                           "\n\nWindow 2:\nrole='AXWindow' title='C'\n"}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(WindowsDumpTest, DepthLimitBoundsTheTreeButStillShowsChildrenAsBarePrefixes)
{
    auto main = app.window({{"AXTitle", "Inbox"}});
    main.child("AXButton").child("AXImage");
    main.child("AXGroup");
    app.setMainWindow(main).setFocusedWindow(main);

    setDepthLimit(0);
    EXPECT_EQ(AccessibilityDumper::recursiveDescription(main, AXUIElement::maxRecursionLevel()),
              QStringLiteral("role='AXWindow' title='Inbox'\n|\t(0) \n|\t(1) "));
    EXPECT_EQ(AccessibilityDumper::recursiveDescription(main, 1),
              QStringLiteral("role='AXWindow' title='Inbox'\n|\t(0) role='AXButton'\n|\t(0) |\t(0) \n|\t(1) role='AXGroup'"));
    EXPECT_EQ(AccessibilityDumper::recursiveDescription(main, -1), QString());
}

TEST_F(WindowsDumpTest, TreeOfACyclicShapeEndsAtTheDepthLimit)
{
    auto main = app.window({{"AXTitle", "Loop"}});
    main.append("AXChildren", main);
    setDepthLimit(3);
    const QStringList lines = AccessibilityDumper::recursiveDescription(main, 3).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.last(), QStringLiteral("|\t(0) |\t(0) |\t(0) |\t(0) "));
}

TEST_F(WindowsDumpTest, SwitchesOnAdvancedAccessibilityFirst)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    app.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface");
    dumpBrowser();
    EXPECT_EQ(app.value("AXEnhancedUserInterface").toNumber(), 1.0);
}

// MARK: - Element lines

struct ElementLineCase {
    const char *name;
    Platform::AXAttributes attributes;
    const char *line;
    const char *verbose;
};

class ElementLineTest : public WindowsDumpTest, public ::testing::WithParamInterface<ElementLineCase> { };

TEST_P(ElementLineTest, RendersKeptEntriesInOrder)
{
    auto element = app.element(QString(), GetParam().attributes);
    if (element.value("AXRole").toString().isEmpty())
        element.remove("AXRole");
    EXPECT_EQ(AccessibilityDumper::description(element), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(AccessibilityDumper::verboseDescription(element), QString::fromUtf8(GetParam().verbose));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ElementLineTest,
    ::testing::Values(
        ElementLineCase{"Button", {{"AXRole", "AXButton"}, {"AXTitle", "OK"}}, "role='AXButton' title='OK'", "role='AXButton' title='OK'"},
        ElementLineCase{"EveryEntryOfAWindow",
                        {{"AXRole", "AXWindow"},
                         {"AXRoleDescription", "standard window"},
                         {"AXSubrole", "AXStandardWindow"},
                         {"AXDocument", "file:///tmp/a.txt"},
                         {"AXTitle", "A"},
                         {"AXHelp", "h"},
                         {"AXDescription", "d"},
                         {"AXValue", "v"},
                         {"AXURL", QUrl(QStringLiteral("https://x.org/"))},
                         {"AXIdentifier", "id1"},
                         {"AXDOMIdentifier", "dom1"},
                         {"AXDOMClassList", AXValue::strings({QStringLiteral("a"), QStringLiteral("b")})},
                         {"AXSelected", true},
                         {"AXPath", AXValue(3)}},
                        "role='AXWindow' subrole='AXStandardWindow' document='file:///tmp/a.txt' title='A' help='h' "
                        "label='d' value='v' url='https://x.org/' identifier='id1' domIdentifier='dom1' "
                        "domClassList='a, b' selected='true' path='3'",
                        "role='AXWindow' subrole='AXStandardWindow' document='file:///tmp/a.txt' title='A' help='h' "
                        "label='d' value='v' url='https://x.org/' identifier='id1' domIdentifier='dom1' "
                        "domClassList='a, b' selected='true' path='3' AXDescription='d' "
                        "AXRoleDescription='standard window'"},
        ElementLineCase{"DocumentOnlyForWindowsAndEmptyOrOtherKindsLeftOut",
                        {{"AXRole", "AXGroup"},
                         {"AXDocument", "file:///tmp/b.txt"},
                         {"AXTitle", ""},
                         {"AXValue", 5},
                         {"AXSelected", false},
                         {"AXDOMClassList", AXValue(QList<AXValue>{AXValue("a"), AXValue(1)})},
                         {"AXZoomLabel", "zoom"}},
                        "role='AXGroup'",
                        "role='AXGroup' AXDocument='file:///tmp/b.txt' AXZoomLabel='zoom'"},
        ElementLineCase{"NoRole", {{"AXTitle", "x"}}, "title='x'", "title='x'"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// MARK: - Search

TEST(AccessibilityDumperQueryTest, KeyValueQueriesMatchWholeQuotedValues)
{
    const std::pair<const char *, const char *> cases[] = {
        {"role=AXButton", "role='axbutton'"}, {"OK", "ok"}, {"a=b=c", "a='b=c'"}, {"title=", "title=''"}, {"", ""}};
    for (const auto &[query, prepared] : cases)
        EXPECT_EQ(AccessibilityDumper::prepareQuery(QString::fromUtf8(query)), QString::fromUtf8(prepared)) << query;
}

TEST_F(WindowsDumpTest, SearchFindsEveryMatchIncludingBelowMatches)
{
    auto main = app.window({{"AXTitle", "Main"}});
    auto group = main.child("AXGroup", {{"AXTitle", "Ok group"}});
    auto ok = group.child("AXButton", {{"AXTitle", "OK"}});
    main.child("AXButton", {{"AXTitle", "Cancel"}});
    auto look = main.child("AXStaticText", {{"AXValue", "look"}});

    const auto okMatches = AccessibilityDumper::search(main, AccessibilityDumper::prepareQuery(QStringLiteral("OK")));
    ASSERT_EQ(okMatches.size(), 3);
    EXPECT_EQ(okMatches.at(0).element, group);
    EXPECT_EQ(okMatches.at(1).element, ok);
    EXPECT_EQ(okMatches.at(2).element, look);
    ASSERT_EQ(okMatches.at(2).path.size(), 2);
    EXPECT_EQ(okMatches.at(2).path.at(1).index, 2);

    const auto buttons = AccessibilityDumper::search(main, AccessibilityDumper::prepareQuery(QStringLiteral("role=AXButton")));
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(AccessibilityDumper::search(main, AccessibilityDumper::prepareQuery(QStringLiteral("role=AXBut"))).isEmpty());

    setDepthLimit(1);
    EXPECT_EQ(AccessibilityDumper::search(main, AccessibilityDumper::prepareQuery(QStringLiteral("role=AXButton"))).size(), 1);
}

TEST_F(WindowsDumpTest, MatchPrintsItsPathAndItsSubtree)
{
    auto main = app.window({{"AXTitle", "Mail"}});
    main.child("AXStaticText", {{"AXValue", "intro"}});
    main.child("AXGroup").child("AXToolbar").child("AXButton", {{"AXTitle", "Send"}}).child("AXStaticText", {{"AXValue", "label"}});
    app.setMainWindow(main).setFocusedWindow(main);

    EXPECT_EQ(dumpBrowser(QStringLiteral("title=Send")), QStringLiteral("Using search query: 'title=Send'\n"
                                                                        "\n\nMain Window - Found 1 matches:\n"
                                                                        "\nMatch #1:\n"
                                                                        "(0) role='AXWindow' title='Mail'\n"
                                                                        "|\t(1) role='AXGroup'\n"
                                                                        "|\t|\t(0) role='AXToolbar'\n"
                                                                        "|\t|\t|\t(0) role='AXButton' title='Send' <--- matched element\n"
                                                                        "|\t|\t|\t|\t(0) role='AXStaticText' value='label'\n"
                                                                        "\n\nFocused Window: Same as Main Window\n"));
}

TEST_F(WindowsDumpTest, WebAreasAreSearchedOnTheirOwnAndTreesWithoutMatchesPrintNothing)
{
    auto main = app.window({{"AXTitle", "Docs page"}});
    main.child("AXScrollArea").child("AXWebArea").child("AXLink", {{"AXTitle", "Docs"}});
    auto other = app.window({{"AXTitle", "Empty"}});
    app.setMainWindow(main).setFocusedWindow(other);

    EXPECT_EQ(dumpBrowser(QStringLiteral("title=docs")), QStringLiteral("Using search query: 'title=docs'\n"
                                                                        "\n\nMain Window - Found 1 matches:\n"
                                                                        "\nMatch #1:\n"
                                                                        "(0) role='AXWindow' title='Docs page'\n"
                                                                        "|\t(0) role='AXScrollArea'\n"
                                                                        "|\t|\t(0) role='AXWebArea'\n"
                                                                        "|\t|\t|\t(0) role='AXLink' title='Docs' <--- matched element\n"
                                                                        "\n\nMain Window web area #0 - Found 1 matches:\n"
                                                                        "\nMatch #1:\n"
                                                                        "(0) role='AXWebArea'\n"
                                                                        "|\t(0) role='AXLink' title='Docs' <--- matched element\n"));
    EXPECT_EQ(dumpBrowser(QStringLiteral("nowhere")), QStringLiteral("Using search query: 'nowhere'\n"));
}

TEST_F(WindowsDumpTest, MatchWithoutReadableEntriesKeepsItsFirstChild)
{
    auto main = app.window({{"AXTitle", "Main"}});
    auto blank = app.element(QString());
    blank.remove("AXRole");
    main.append("AXChildren", blank);
    blank.child("AXButton", {{"AXTitle", "First"}});
    app.setMainWindow(main).setFocusedWindow(main);

    // The empty query matches everything, the blank element too; below its path line comes its
    // subtree, indented by its path.
    const QString text = dumpBrowser(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("\nMatch #2:\n(0) role='AXWindow' title='Main'\n|\t(0)  <--- matched element\n"
                                             "|\t|\t(0) role='AXButton' title='First'\n")))
        << qPrintable(text);
}

} // namespace
