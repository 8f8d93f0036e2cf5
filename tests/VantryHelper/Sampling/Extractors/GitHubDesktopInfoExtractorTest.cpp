#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/GitHubDesktopInfoExtractor.h"

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class GitHubDesktopInfoExtractorTest : public ExtractorTest {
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
        auto sample = sampleOf(windows);
        GitHubDesktopInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
};

TEST_F(GitHubDesktopInfoExtractorTest, TextOfTheFirstToolbarButton)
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

TEST_F(GitHubDesktopInfoExtractorTest, AdvancedAccessibilityOnlyWithAWindowList)
{
    bundle = QStringLiteral("com.github.GitHubClient");
    enableAdvancedAccessibilitySetting();
    auto absent = sampleWithoutWindows();
    GitHubDesktopInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_FALSE(advancedAccessibilityAsked());
    auto sample = sampleOf({app.window()});
    GitHubDesktopInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

} // namespace
