#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/SignalInfoExtractor.h"

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class SignalInfoExtractorTest : public ChatExtractorTest {
protected:
    SignalInfoExtractorTest() { bundle = QStringLiteral("org.whispersystems.signal-desktop"); }

    struct Page {
        AXValue label = QStringLiteral("Design team");
        // How many first-child steps below the web area the container lies; -1: it is the web
        // area's second child instead.
        int containerDepth = 2;
        AXValue classList = AXValue::strings({QStringLiteral("NavTabs"), QStringLiteral("NavTabs__Container")});
        int tabPanelChildren = 2;
    };

    static SimulatedElement secondChildOf(const SimulatedElement &parent, const char *role = "AXGroup")
    {
        parent.child("AXGroup");
        return parent.child(QString::fromLatin1(role));
    }

    // Window > scroll area > web area > ... container ("app-container") > navigation group >
    // [other, tabs (class list)] > tab panel > 2nd > 2nd > group > group > group > 2nd > button >
    // group > static text.
    SimulatedElement pageWindow(const Page &page)
    {
        auto window = app.window();
        auto area = window.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "Signal"}});
        SimulatedElement container;
        if (page.containerDepth < 0) {
            container = secondChildOf(area);
        } else {
            container = area;
            for (int i = 0; i < page.containerDepth; ++i)
                container = container.child("AXGroup");
        }
        container.set("AXDOMIdentifier", "app-container");
        container.child("AXButton");
        auto navigation = container.child("AXGroup");
        navigation.child("AXGroup", {{"AXDOMClassList", AXValue::strings({QStringLiteral("Other")})}});
        navigation.child("AXGroup");
        auto tabs = navigation.child("AXGroup", {{"AXDOMClassList", page.classList}});
        tabs.child("AXGroup", {{"AXSubrole", "AXLandmarkMain"}});
        auto panel = tabs.child("AXGroup", {{"AXSubrole", "AXTabPanel"}});
        SimulatedElement level;
        for (int i = 0; i < page.tabPanelChildren; ++i)
            level = panel.child("AXGroup");
        if (page.tabPanelChildren < 2)
            return window;
        level = secondChildOf(level);
        for (int i = 0; i < 3; ++i)
            level = level.child("AXGroup");
        level = secondChildOf(level);
        level.child("AXGroup");
        auto button = level.child("AXButton");
        auto text = button.child("AXGroup").child("AXStaticText");
        if (!page.label.isNull())
            text.set("AXValue", page.label);
        return window;
    }
};

TEST_F(SignalInfoExtractorTest, LabelAtTheEndOfThePath)
{
    struct Case {
        const char *name;
        Page page;
        std::optional<QStringList> components;
    };
    const QList<Case> cases{
        {"label", {}, texts({"Design team"})},
        {"cleaned", {.label = QStringLiteral("\u202ADesign team\u202C")}, texts({"Design team"})},
        {"only_invisible", {.label = QStringLiteral("\u200E\u200F")}, std::nullopt},
        {"not_text", {.label = 7}, std::nullopt},
        {"missing", {.label = AXValue()}, std::nullopt},
        {"container_on_web_area", {.containerDepth = 0}, texts({"Design team"})},
        {"container_off_first_child_line", {.containerDepth = -1}, std::nullopt},
        {"class_only_as_prefix", {.classList = AXValue::strings({QStringLiteral("NavTabs__Container-open")})}, std::nullopt},
        {"class_list_not_texts", {.classList = AXValue(QList<AXValue>{AXValue("NavTabs__Container"), AXValue(1)})}, std::nullopt},
        {"class_list_a_text", {.classList = QStringLiteral("NavTabs__Container")}, std::nullopt},
        {"single_tab_panel_child", {.tabPanelChildren = 1}, std::nullopt},
    };
    for (const auto &c : cases) {
        auto sample = sampleOf({pageWindow(c.page)}, QStringLiteral("Signal"));
        SignalInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), c.components) << c.name;
        EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("Signal")) << c.name;
    }
}

TEST_F(SignalInfoExtractorTest, AMissingTitleIsFilledByTheWebArea)
{
    auto sample = sampleOf({pageWindow({})});
    SignalInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Design team"}));
    EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("Signal"));
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
}

TEST_F(SignalInfoExtractorTest, TheDepthLimitBoundsTheContainerSearch)
{
    struct Case {
        qint64 limit;
        int containerDepth;
        bool found;
    };
    for (const auto &c : {Case{0, 0, true}, Case{0, 1, false}, Case{2, 2, true}, Case{1, 2, false}, Case{-1, 0, false}}) {
        setRecursionLimit(c.limit);
        auto sample = sampleOf({pageWindow({.containerDepth = c.containerDepth})});
        SignalInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents().has_value(), c.found) << c.limit << " " << c.containerDepth;
    }
}

TEST_F(SignalInfoExtractorTest, TheNextWindowIsTriedWhenOneYieldsNothing)
{
    auto invisible = pageWindow({.label = QStringLiteral("\u200E")});
    auto failing = pageWindow({});
    failing.children().first().children().first().fail("AXChildren", AXError::CannotComplete);
    auto good = pageWindow({.label = QStringLiteral("Family")});
    auto later = pageWindow({.label = QStringLiteral("Later")});
    auto sample = sampleOf({invisible, failing, good, later});
    SignalInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Family"}));
    EXPECT_EQ(later.requestCount(), 0);
}

TEST_F(SignalInfoExtractorTest, CyclicFirstChildLineEnds)
{
    auto window = app.window();
    auto area = window.child("AXScrollArea").child("AXWebArea");
    area.append("AXChildren", area);
    auto sample = sampleOf({window});
    SignalInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), std::nullopt);
}

TEST_F(SignalInfoExtractorTest, NoWindowsReadNothing)
{
    auto absent = sampleWithoutWindows();
    auto empty = sampleOf({});
    sim.resetRequestCounts();
    SignalInfoExtractor::writeDetailsForActivity(*absent);
    SignalInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(absent->details(), VantryUI::VQActivityDetails());
    EXPECT_EQ(empty->details(), VantryUI::VQActivityDetails());

    auto hanging = pageWindow({});
    hanging.timeOutAll();
    auto unreadable = sampleOf({hanging}, QStringLiteral("Signal"));
    SignalInfoExtractor::writeDetailsForActivity(*unreadable);
    EXPECT_EQ(unreadable->details().pathComponents(), std::nullopt);
}

TEST_F(SignalInfoExtractorTest, Registers)
{
    SignalInfoExtractor::registerBundleIdentifiers();
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("org.whispersystems.signal-desktop"))->className,
              QStringLiteral("SignalInfoExtractor"));
}

} // namespace
