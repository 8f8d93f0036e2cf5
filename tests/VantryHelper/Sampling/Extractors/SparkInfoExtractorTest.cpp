#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/SparkInfoExtractor.h"

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class SparkInfoExtractorTest : public ExtractorTest {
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
        auto sample = sampleOf(windows);
        SparkInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
};

TEST_F(SparkInfoExtractorTest, ReadsHeadingSenderAndDate)
{
    for (const char *avatar : {"avatar-circle", "Avatar", "big-AVATAR"})
        EXPECT_EQ(run({examplePage(QString::fromLatin1(avatar))}), (QStringList{"Quarterly report", "Ann Lee", "Today"})) << avatar;
}

TEST_F(SparkInfoExtractorTest, HeadingSharingItsContainerAndMissingClassLists)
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

TEST_F(SparkInfoExtractorTest, SearchDepthsAreBounded)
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

TEST_F(SparkInfoExtractorTest, OtherPagesAndWindows)
{
    auto settings = app.window();
    groups(webArea(settings), 3).child("AXStaticText", {{"AXValue", "Settings"}});
    EXPECT_EQ(run({settings}), std::nullopt);
    // Only the first window is read.
    EXPECT_EQ(run({settings, examplePage()}), std::nullopt);
}

TEST_F(SparkInfoExtractorTest, AdvancedAccessibilityIsAskedOnlyWithAWindowList)
{
    bundle = QStringLiteral("com.readdle.SparkDesktop");
    enableAdvancedAccessibilitySetting();
    auto absent = sampleWithoutWindows();
    SparkInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_FALSE(advancedAccessibilityAsked());
    auto sample = sampleOf({examplePage()});
    SparkInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

} // namespace
