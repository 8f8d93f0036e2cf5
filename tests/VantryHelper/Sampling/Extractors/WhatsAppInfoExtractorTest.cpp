#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/WhatsAppInfoExtractor.h"

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class WhatsAppInfoExtractorTest : public ChatExtractorTest {
protected:
    WhatsAppInfoExtractorTest() { bundle = QStringLiteral("WhatsApp"); }

    // Toolbar > group > heading.
    SimulatedElement toolbarWindow(const AXValue &description)
    {
        auto window = app.window();
        auto heading = window.child("AXToolbar").child("AXGroup").child("AXHeading");
        if (!description.isNull())
            heading.set("AXDescription", description);
        return window;
    }

    struct Page {
        int bannerButtons = 2;
        AXValue staticTextValue = QStringLiteral("Family");
        bool hasStaticText = true;
        AXValue groupDescription{};
        const char *mainIdentifier = "main";
    };
    // Window > scroll area > web area > group > group > group > [pane, content]; content >
    // [column] > [region "main"] > [banner] > buttons; the second button > group > group > text.
    SimulatedElement pageWindow(const Page &page)
    {
        auto window = app.window();
        auto level = window.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "WhatsApp"}});
        for (int i = 0; i < 3; ++i)
            level = level.child("AXGroup");
        level.child("AXGroup");
        auto content = level.child("AXGroup");
        auto column = content.child("AXGroup");
        column.child("AXGroup", {{"AXDOMIdentifier", "side"}});
        auto region = column.child("AXGroup", {{"AXDOMIdentifier", QString::fromLatin1(page.mainIdentifier)}});
        region.child("AXGroup", {{"AXSubrole", "AXLandmarkContentInfo"}});
        auto banner = region.child("AXGroup", {{"AXSubrole", "AXLandmarkBanner"}});
        banner.child("AXStaticText");
        for (int i = 0; i < page.bannerButtons; ++i) {
            auto label = banner.child("AXButton").child("AXGroup").child("AXGroup");
            if (!page.groupDescription.isNull())
                label.set("AXDescription", page.groupDescription);
            if (page.hasStaticText) {
                auto text = label.child("AXStaticText");
                if (!page.staticTextValue.isNull())
                    text.set("AXValue", i == 1 ? page.staticTextValue : AXValue("Back"));
            }
        }
        return window;
    }
};

TEST_F(WhatsAppInfoExtractorTest, ToolbarHeadingIsTheConversation)
{
    auto sample = sampleOf({toolbarWindow(QStringLiteral("\u200EFamily"))}, QStringLiteral("WhatsApp"));
    WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Family"}));
    EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("WhatsApp"));
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
}

TEST_F(WhatsAppInfoExtractorTest, HeadingInTheChainOfGroups)
{
    // Window > group > group > [group, group]; the last one's first group holds the heading.
    auto window = app.window();
    auto second = window.child("AXGroup").child("AXGroup");
    second.child("AXGroup").child("AXGroup").child("AXHeading", {{"AXDescription", "Wrong"}});
    second.child("AXGroup").child("AXGroup").child("AXGroup").child("AXHeading", {{"AXDescription", "Work"}});
    second.child("AXButton");
    auto sample = sampleOf({window});
    WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Work"}));
}

TEST_F(WhatsAppInfoExtractorTest, UnusableHeadingsMoveOnToTheNextWindow)
{
    auto invisible = toolbarWindow(QStringLiteral("\u200E\u200F"));
    auto notText = toolbarWindow(12);
    auto missing = toolbarWindow(AXValue());
    auto failing = toolbarWindow(QStringLiteral("Wrong"));
    failing.children().first().fail("AXChildren", AXError::CannotComplete);
    auto good = toolbarWindow(QStringLiteral("Team"));
    auto sample = sampleOf({invisible, notText, missing, failing, good});
    WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Team"}));
}

TEST_F(WhatsAppInfoExtractorTest, TheDepthLimitBoundsTheHeadingSearch)
{
    // The heading lies two levels below the toolbar.
    struct Case {
        qint64 limit;
        bool found;
    };
    for (const auto &c : {Case{2, true}, Case{1, false}, Case{0, false}, Case{-1, false}}) {
        setRecursionLimit(c.limit);
        bundle = QStringLiteral("net.whatsapp.WhatsApp");
        auto window = toolbarWindow(QStringLiteral("Family"));
        auto sample = sampleOf({window});
        sim.resetRequestCounts();
        WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents().has_value(), c.found) << c.limit;
        // The toolbar itself is tested before its children, and a negative limit tests nothing.
        const auto toolbar = window.children().first();
        EXPECT_EQ(toolbar.requestCount("AXRole"), c.limit < 0 ? 1 : 2) << c.limit;
        if (c.limit == 0) {
            EXPECT_EQ(toolbar.requestCount("AXChildren"), 0);
        }
    }
}

TEST_F(WhatsAppInfoExtractorTest, CyclicToolbarIsBoundedByTheDepthLimit)
{
    auto window = app.window();
    auto toolbar = window.child("AXToolbar");
    toolbar.child("AXGroup").append("AXChildren", toolbar);
    auto sample = sampleOf({window});
    WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), std::nullopt);
}

TEST_F(WhatsAppInfoExtractorTest, NativeClientWithoutHeadingWritesNothing)
{
    bundle = QStringLiteral("net.whatsapp.WhatsApp");
    auto window = pageWindow({});
    auto sample = sampleOf({window});
    WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details(), VantryUI::VQActivityDetails());
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
}

TEST_F(WhatsAppInfoExtractorTest, WebPageBannerLabel)
{
    struct Case {
        const char *name;
        Page page;
        std::optional<QStringList> components;
    };
    const QList<Case> cases{
        {"static_text", {}, texts({"Family"})},
        {"static_text_not_cleaned", {.staticTextValue = QStringLiteral("\u200EFamily")}, QStringList{QStringLiteral("\u200EFamily")}},
        {"one_button", {.bannerButtons = 1}, std::nullopt},
        {"empty_value_does_not_fall_back", {.staticTextValue = QString(""), .groupDescription = QStringLiteral("Desc")}, std::nullopt},
        {"value_not_text_falls_back", {.staticTextValue = 5, .groupDescription = QStringLiteral("Desc")}, texts({"Desc"})},
        {"no_static_text_falls_back", {.hasStaticText = false, .groupDescription = QStringLiteral("Desc")}, texts({"Desc"})},
        {"no_label_at_all", {.hasStaticText = false}, std::nullopt},
        {"no_main_region", {.mainIdentifier = "Main"}, std::nullopt},
    };
    for (const char *identifier : {"WhatsApp", "desktop.WhatsApp"}) {
        for (const auto &c : cases) {
            bundle = QString::fromLatin1(identifier);
            auto sample = sampleOf({pageWindow(c.page)}, QStringLiteral("Chats"));
            WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
            EXPECT_EQ(sample->details().pathComponents(), c.components) << identifier << " " << c.name;
            EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("Chats")) << c.name;
        }
    }
}

TEST_F(WhatsAppInfoExtractorTest, WebPageWalkSkipsWindowsAndSwitchesOnOnce)
{
    auto noWebArea = app.window();
    noWebArea.child("AXGroup");
    auto oneButton = pageWindow({.bannerButtons = 1});
    auto good = pageWindow({.staticTextValue = QStringLiteral("Book club")});
    auto sample = sampleOf({noWebArea, oneButton, good});
    WhatsAppInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Book club"}));
    // The web areas fill the missing title as they are read.
    EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("WhatsApp"));
    EXPECT_EQ(advancedAccessibilitySwitches, 1);
}

TEST_F(WhatsAppInfoExtractorTest, NothingToReadLeavesTheSampleUnchanged)
{
    auto absent = sampleWithoutWindows();
    sim.resetRequestCounts();
    WhatsAppInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
    EXPECT_EQ(absent->details(), VantryUI::VQActivityDetails());

    auto empty = sampleOf({});
    WhatsAppInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(empty->details(), VantryUI::VQActivityDetails());

    auto hanging = pageWindow({});
    hanging.timeOutAll();
    auto failing = toolbarWindow(QStringLiteral("Family"));
    failing.failAll(AXError::CannotComplete);
    auto unreadable = sampleOf({hanging, failing});
    WhatsAppInfoExtractor::writeDetailsForActivity(*unreadable);
    EXPECT_EQ(unreadable->details().pathComponents(), std::nullopt);
}

TEST_F(WhatsAppInfoExtractorTest, RegistersAllThreeClients)
{
    WhatsAppInfoExtractor::registerBundleIdentifiers();
    for (const char *identifier : {"WhatsApp", "desktop.WhatsApp", "net.whatsapp.WhatsApp"})
        EXPECT_EQ(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, QStringLiteral("WhatsAppInfoExtractor"));
}

} // namespace
