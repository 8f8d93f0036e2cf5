#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/SafariInfoExtractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

const QString emDash = QStringLiteral(" \u2014 ");

class SafariInfoExtractorTest : public ExtractorTest {
protected:
    SafariInfoExtractorTest() : ExtractorTest(QStringLiteral("org.example.browser")) { }
    void SetUp() override
    {
        ExtractorTest::SetUp();
        SafariInfoExtractor::resetForTesting();
        // No browser tables unless a test writes some.
        SafariInfoExtractor::setStringTablesDirectoryForTesting(tables.path() + QStringLiteral("/"));
        SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{QStringLiteral("en-US")});
    }
    void TearDown() override
    {
        SafariInfoExtractor::resetForTesting();
        ExtractorTest::TearDown();
    }

    void writeTable(const QString &code, const QByteArray &bytes)
    {
        QDir(tables.path()).mkpath(code + QStringLiteral(".lproj"));
        QFile file(tables.path() + QStringLiteral("/") + code + QStringLiteral(".lproj/Localizable.strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir tables;
};

// A binary property list of {"Private Browsing": "Navegação privada", "in a private window":
// "numa janela privada", "other": 1}.
const QByteArray binaryTable = QByteArray::fromRawData(
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd3\x01\x02\x03\x04\x05\x06\x5f\x10\x10\x50\x72\x69\x76\x61\x74\x65\x20\x42"
    "\x72\x6f\x77\x73\x69\x6e\x67\x5f\x10\x13\x69\x6e\x20\x61\x20\x70\x72\x69\x76\x61\x74\x65\x20\x77\x69\x6e\x64"
    "\x6f\x77\x55\x6f\x74\x68\x65\x72\x6f\x10\x11\x00\x4e\x00\x61\x00\x76\x00\x65\x00\x67\x00\x61\x00\xe7\x00\xe3"
    "\x00\x6f\x00\x20\x00\x70\x00\x72\x00\x69\x00\x76\x00\x61\x00\x64\x00\x61\x5f\x10\x13\x6e\x75\x6d\x61\x20\x6a"
    "\x61\x6e\x65\x6c\x61\x20\x70\x72\x69\x76\x61\x64\x61\x10\x01\x08\x0f\x22\x38\x3e\x63\x79\x00\x00\x00\x00\x00"
    "\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x7b",
    162);

const QByteArray textTable = QByteArrayLiteral("/* Title of a private window */\n"
                                               "\"Private Browsing\" = \"Privates Surfen\";\n"
                                               "// a line comment\n"
                                               "\"in a private window\" = \"in einem \\\"privaten\\\" Fenster\";\n"
                                               "\"Other\" = \"Anderes\\U00e4\";\n");

const QByteArray xmlTable = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
    "<key>Private Browsing</key><string>Private Browsing</string>"
    "<key>count</key><integer>3</integer>"
    "<key>smart search field in a private window</key><string>Smart Search Field in a Private Window</string>"
    "</dict></plist>");

struct TableCase {
    const char *name;
    QByteArray bytes;
    std::optional<QHash<QString, QString>> expected;
};

class SafariInfoExtractorTableTest : public SafariInfoExtractorTest, public ::testing::WithParamInterface<TableCase> { };

TEST_P(SafariInfoExtractorTableTest, ReadsEachFormatAndRejectsMalformedFiles)
{
    writeTable(QStringLiteral("xx"), GetParam().bytes);
    const auto table = SafariInfoExtractor::readStringTable(tables.path() + QStringLiteral("/xx.lproj/Localizable.strings"));
    EXPECT_EQ(table, GetParam().expected);
}

using Table = QHash<QString, QString>;

INSTANTIATE_TEST_SUITE_P(
    Formats, SafariInfoExtractorTableTest,
    ::testing::Values(TableCase{"text", textTable,
                                Table{{"Private Browsing", "Privates Surfen"},
                                      {"in a private window", "in einem \"privaten\" Fenster"},
                                      {"Other", QStringLiteral("Anderes\u00e4")}}},
                      TableCase{"text_utf16", QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(u"\"a\" = \"b\";"), 20),
                                Table{{"a", "b"}}},
                      TableCase{"xml", xmlTable,
                                Table{{"Private Browsing", "Private Browsing"},
                                      {"smart search field in a private window", "Smart Search Field in a Private Window"}}},
                      TableCase{"binary", binaryTable,
                                Table{{"Private Browsing", QStringLiteral("Navega\u00e7\u00e3o privada")},
                                      {"in a private window", "numa janela privada"}}},
                      TableCase{"text_missing_value", QByteArrayLiteral("\"a\" = ;"), std::nullopt},
                      TableCase{"text_unterminated", QByteArrayLiteral("\"a\" = \"b"), std::nullopt},
                      TableCase{"text_missing_semicolon", QByteArrayLiteral("\"a\" = \"b\""), std::nullopt},
                      TableCase{"xml_broken", xmlTable.left(xmlTable.size() / 2), std::nullopt},
                      TableCase{"binary_truncated", binaryTable.left(120), std::nullopt},
                      TableCase{"binary_offsets_out_of_range", binaryTable.left(130) + QByteArray(32, '\xff'), std::nullopt},
                      TableCase{"invalid_utf8", QByteArray("\"a\" = \"\xff\xfe\x80\";"), std::nullopt},
                      TableCase{"empty", QByteArray(), Table{}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(SafariInfoExtractorTest, MissingTableReadsAsNothing)
{
    EXPECT_EQ(SafariInfoExtractor::readStringTable(tables.path() + QStringLiteral("/none.lproj/Localizable.strings")), std::nullopt);
    EXPECT_EQ(SafariInfoExtractor::stringTablesDirectory(), tables.path() + QStringLiteral("/"));
}

TEST_F(SafariInfoExtractorTest, PrivateTextsComeFromTheTablesOfEachPreferredLanguage)
{
    writeTable(QStringLiteral("de"), textTable);
    writeTable(QStringLiteral("en"), xmlTable);
    writeTable(QStringLiteral("pt"), binaryTable);
    SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{
        QStringLiteral("de-DE"), QStringLiteral("xx-YY"), QStringLiteral("en-US"), QStringLiteral("en_GB"), QStringLiteral("../de")});
    auto texts = SafariInfoExtractor::localizedPrivateWindowTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("in einem \"privaten\" fenster"), QStringLiteral("private browsing"),
                                  QStringLiteral("privates surfen"), QStringLiteral("smart search field in a private window")}));
    EXPECT_EQ(SafariInfoExtractor::privateWindowMarkers().last(), QStringLiteral("priv"));

    for (const auto &[title, isPrivate] :
         {std::pair{"Start \u2014 PRIVATES SURFEN", true}, std::pair{"Start \u2014 Private browsing", true},
          std::pair{"Start \u2014 Navegação privada", false}}) {
        auto activity = sampleOf({}, QString::fromUtf8(title));
        SafariInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().isPrivateActivity(), isPrivate) << title;
    }
}

TEST_F(SafariInfoExtractorTest, TextsAreBuiltOncePerProcess)
{
    writeTable(QStringLiteral("en"), xmlTable);
    const auto before = SafariInfoExtractor::localizedPrivateWindowTexts();
    writeTable(QStringLiteral("en"), textTable);
    EXPECT_EQ(SafariInfoExtractor::localizedPrivateWindowTexts(), before);
}

TEST_F(SafariInfoExtractorTest, WithoutTablesUsesTheEnglishTexts)
{
    SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{QStringLiteral("xx")});
    auto texts = SafariInfoExtractor::localizedPrivateWindowTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("private browsing")));
    EXPECT_TRUE(texts.contains(QStringLiteral("in a private window")));
}

// Safari's menu bar with the History menu, whose first item shows history.
void addHistoryMenu(const SimulatedElement &app, const QString &showHistoryTitle, const QString &identifier = QStringLiteral("ShowHistory"))
{
    auto menuBar = app.element(QStringLiteral("AXMenuBar"));
    app.set("AXMenuBar", menuBar);
    menuBar.child(QStringLiteral("AXMenuBarItem"), {{"AXTitle", "File"}})
        .child(QStringLiteral("AXMenu"), {{"AXIdentifier", "FileMenu"}})
        .child(QStringLiteral("AXMenuItem"), {{"AXIdentifier", "ShowHistory"}, {"AXTitle", "Work"}});
    menuBar.child(QStringLiteral("AXMenuBarItem"));
    menuBar.child(QStringLiteral("AXMenuBarItem"), {{"AXTitle", "History"}})
        .child(QStringLiteral("AXMenu"), {{"AXIdentifier", "SafariHistoryMenu"}})
        .child(QStringLiteral("AXMenuItem"), {{"AXIdentifier", identifier}, {"AXTitle", showHistoryTitle}});
}

struct LeadingCase {
    const char *name;
    QString title;
    QString historyTitle;
    QString identifier;
    QString expected;
};

class SafariInfoExtractorLeadingPartTest : public SafariInfoExtractorTest, public ::testing::WithParamInterface<LeadingCase> { };

TEST_P(SafariInfoExtractorLeadingPartTest, MovesTheNamedLeadingPartToTheEnd)
{
    const auto &c = GetParam();
    addHistoryMenu(app, c.historyTitle, c.identifier);
    auto activity = sampleOf({app.window()}, c.title);
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafariInfoExtractorLeadingPartTest,
                         ::testing::Values(LeadingCase{"named", "Work" + emDash + "Example Domain", "Show All Work History", "ShowHistory",
                                                       "Example Domain" + emDash + "Work"},
                                           LeadingCase{"three_parts", "A" + emDash + "B" + emDash + "C", "Show A History", "ShowHistory",
                                                       "B" + emDash + "C" + emDash + "A"},
                                           LeadingCase{"not_named", "Work" + emDash + "Example Domain", "Show All History", "ShowHistory",
                                                       "Work" + emDash + "Example Domain"},
                                           LeadingCase{"no_separator", "Work - Example Domain", "Show All Work - Example Domain History",
                                                       "ShowHistory", "Work - Example Domain"},
                                           LeadingCase{"other_first_item", "Work" + emDash + "Example Domain", "Show All Work History",
                                                       "Back", "Work" + emDash + "Example Domain"}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(SafariInfoExtractorTest, LeadingPartNeedsTheMenuBar)
{
    auto window = app.window();
    auto activity = sampleOf({window}, "Work" + emDash + "Example Domain");
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    addHistoryMenu(app, QStringLiteral("Show Work History"));
    app.timeOut("AXMenuBar");
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), "Work" + emDash + "Example Domain");
}

// A browser window whose toolbar holds the address field in a group.
struct ToolbarShape {
    QString fieldRole = QStringLiteral("AXTextField");
    std::optional<QString> fieldValue = std::nullopt;
    std::optional<QString> shownText = std::nullopt;
    std::optional<QString> roleDescription = QStringLiteral("smart search field");
    std::optional<QString> fieldTitle = std::nullopt;
    bool fullScreen = false;
};

SimulatedElement safariWindow(const SimulatedElement &app, const ToolbarShape &shape)
{
    auto window = app.window();
    auto container = window;
    if (shape.fullScreen) {
        window.set("AXFullScreen", true);
        container = window.element(QStringLiteral("AXGroup"));
        window.set("AXChildrenInNavigationOrder", AXValue::elements({window.element(QStringLiteral("AXButton")), container}));
    }
    container.child(QStringLiteral("AXGroup"));
    auto toolbar = container.child(QStringLiteral("AXToolbar"));
    toolbar.child(QStringLiteral("AXButton"));
    toolbar.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXButton"), {{"AXTitle", "Back"}});
    auto group = toolbar.child(QStringLiteral("AXGroup"));
    if (shape.fieldRole == QStringLiteral("AXStaticText")) {
        // Only the text is in the toolbar: its parent is the field.
        group.child(QStringLiteral("AXStaticText"), {{"AXValue", shape.shownText.value_or(QString())}});
        if (shape.roleDescription)
            group.set("AXRoleDescription", *shape.roleDescription);
        return window;
    }
    auto field = group.child(shape.fieldRole);
    if (shape.fieldValue)
        field.set("AXValue", *shape.fieldValue);
    if (shape.roleDescription)
        field.set("AXRoleDescription", *shape.roleDescription);
    if (shape.fieldTitle)
        field.set("AXTitle", *shape.fieldTitle);
    field.child(QStringLiteral("AXImage"));
    if (shape.shownText)
        field.child(QStringLiteral("AXStaticText"), {{"AXValue", *shape.shownText}});
    return window;
}

struct ToolbarCase {
    const char *name;
    ToolbarShape shape;
    std::optional<QString> path;
    bool isPrivate;
};

class SafariInfoExtractorToolbarTest : public SafariInfoExtractorTest, public ::testing::WithParamInterface<ToolbarCase> { };

TEST_P(SafariInfoExtractorToolbarTest, AddressAndPrivateField)
{
    auto activity = sampleOf({safariWindow(app, GetParam().shape)}, QStringLiteral("Example"));
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), GetParam().path);
    EXPECT_EQ(activity->details().isPrivateActivity(), GetParam().isPrivate);
}

const auto page = QStringLiteral("https://example.com/page");

INSTANTIATE_TEST_SUITE_P(
    Cases, SafariInfoExtractorToolbarTest,
    ::testing::Values(
        ToolbarCase{"shown_address", {.fieldValue = QStringLiteral("example.com"), .shownText = page}, page, false},
        ToolbarCase{"search_term", {.fieldValue = QStringLiteral("weather"), .shownText = QStringLiteral("weather")}, std::nullopt, false},
        ToolbarCase{"bare_host", {.shownText = QStringLiteral("example.com")}, std::nullopt, false},
        ToolbarCase{"field_value", {.fieldValue = page, .shownText = QStringLiteral("example.com")}, page, false},
        ToolbarCase{"search_field_role", {.fieldRole = QStringLiteral("AXSearchField"), .shownText = page}, page, false},
        ToolbarCase{"static_text_only", {.fieldRole = QStringLiteral("AXStaticText"), .shownText = page}, page, false},
        ToolbarCase{"other_role", {.fieldRole = QStringLiteral("AXComboBox"), .fieldValue = page}, std::nullopt, false},
        ToolbarCase{"full_screen", {.shownText = page, .fullScreen = true}, page, false},
        ToolbarCase{
            "priv_role_description", {.shownText = page, .roleDescription = QStringLiteral("PRIVATE smart search field")}, page, true},
        ToolbarCase{"priv_title", {.shownText = page, .fieldTitle = QStringLiteral("Privé")}, page, true},
        ToolbarCase{
            "localized_title", {.shownText = page, .fieldTitle = QStringLiteral("Smart search field in a private window")}, page, true}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(SafariInfoExtractorTest, PrivByRoleDescriptionWithoutAnyTable)
{
    SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{});
    auto activity = sampleOf({safariWindow(app, {.shownText = page, .roleDescription = QStringLiteral("Priv")})});
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_TRUE(activity->details().isPrivateActivity());
}

TEST_F(SafariInfoExtractorTest, LaterWindowsAreReadAndOverwriteThePath)
{
    auto withoutToolbar = app.window();
    withoutToolbar.child(QStringLiteral("AXGroup"));
    auto first = safariWindow(app, {.shownText = QStringLiteral("https://one.example/")});
    auto second = safariWindow(app, {.shownText = QStringLiteral("https://two.example/")});
    auto activity = sampleOf({withoutToolbar, first});
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://one.example/"));
    activity = sampleOf({first, second});
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://two.example/"));
}

TEST_F(SafariInfoExtractorTest, EmptyOrFailingTreeLeavesSampleUnchanged)
{
    addHistoryMenu(app, QStringLiteral("Show Work History"));
    auto failing = safariWindow(app, {.shownText = page});
    failing.failAll(AXError::CannotComplete);
    auto slow = safariWindow(app, {.shownText = page});
    slow.timeOut("AXChildren");
    const QString title = "Start" + emDash + "Example";
    for (const auto &windows :
         {QList<Platform::AXElement>{}, QList<Platform::AXElement>{app.window()}, QList<Platform::AXElement>{failing, slow}}) {
        auto activity = sampleOf(windows, title);
        SafariInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().windowTitle(), title);
        EXPECT_EQ(activity->details().documentPath(), std::nullopt);
        EXPECT_FALSE(activity->details().isPrivateActivity());
    }
}

} // namespace
