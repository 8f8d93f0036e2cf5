#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/NotesInfoExtractor.h"

#include "Frameworks/VantryLegacy/StringTrimming.h"
#include "Platform/Foundation/PlatformInfo.h"

#include <QPointF>
#include <QSizeF>

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class NotesInfoExtractorTest : public ExtractorTest {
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
        auto sample = activityFor(pid, bundle, windows, name);
        sample->details().setWindowTitle(title);
        NotesInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
    void TearDown() override
    {
        Platform::PlatformInfo::setOperatingSystemVersionForTesting(std::nullopt);
        ExtractorTest::TearDown();
    }
};

TEST_F(NotesInfoExtractorTest, TopmostTextOfTheSelectedNote)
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

TEST_F(NotesInfoExtractorTest, LongTextsAreCutAndEllipsisSkipsTheWindow)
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

TEST_F(NotesInfoExtractorTest, WindowTitleFallback)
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

TEST_F(NotesInfoExtractorTest, OlderSystemsLookBelowTheFirstChild)
{
    auto window = app.window();
    text(noteCell(window.child("AXGroup")), QStringLiteral("Nested"), 1);
    EXPECT_EQ(run({window}, QStringLiteral("T")), QStringList{"T"});
    Platform::PlatformInfo::setOperatingSystemVersionForTesting(Platform::OperatingSystemVersion{12, 6, 0});
    EXPECT_EQ(run({window}, QStringLiteral("T")), QStringList{"Nested"});
}

TEST_F(NotesInfoExtractorTest, CellChainsThatReturnToThemselvesEnd)
{
    auto window = app.window();
    auto cell = noteCell(window);
    cell.append("AXChildren", cell);
    EXPECT_EQ(run({window}, QStringLiteral("T")), QStringList{"T"});
}

} // namespace
