#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/MimestreamInfoExtractor.h"

using Platform::AXValue;

namespace {

class MimestreamInfoExtractorTest : public ExtractorTest { };

struct MimestreamComposeCase {
    const char *name;
    bool popUp;
    const char *title;
    QStringList expected;
};

class MimestreamInfoExtractorComposeTest : public ExtractorTest, public ::testing::WithParamInterface<MimestreamComposeCase> { };

TEST_P(MimestreamInfoExtractorComposeTest, ComposeWindow)
{
    const auto &c = GetParam();
    auto window = app.window({{"AXIdentifier", "ComposeWindow"}, {"AXTitle", QString::fromUtf8(c.title)}});
    window.child("AXTextField", {{"AXValue", "x"}});
    if (c.popUp)
        window.child("AXPopUpButton", {{"AXValue", "Work"}});
    auto sample = sampleOf({window});
    MimestreamInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MimestreamInfoExtractorComposeTest,
                         ::testing::Values(MimestreamComposeCase{"titled", true, "Lunch plans", {"Work", "New Message", "Lunch plans"}},
                                           MimestreamComposeCase{"untitled", true, "New Message", {"Work", "New Message"}},
                                           MimestreamComposeCase{"empty_title", true, "", {"Work", "New Message"}},
                                           MimestreamComposeCase{"no_pop_up", false, "Lunch plans", {"New Message", "Lunch plans"}}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(MimestreamInfoExtractorTest, MainWindow)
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
        auto sample = sampleOf({window});
        MimestreamInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), expected) << name;
    }

    // Only the first window counts: a compose window behind it is read as a main window.
    auto compose = app.window({{"AXIdentifier", "ComposeWindow"}, {"AXTitle", "Lunch"}});
    auto plain = app.window({{"AXTitle", "Drafts"}});
    auto sample = sampleOf({plain, compose});
    MimestreamInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"Drafts"}));
}

} // namespace
