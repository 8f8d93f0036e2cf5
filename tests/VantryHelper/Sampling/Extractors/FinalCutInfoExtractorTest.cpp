#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/FinalCutInfoExtractor.h"

#include <QPointF>
#include <QSizeF>

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class FinalCutInfoExtractorTest : public ExtractorTest {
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
        auto sample = sampleOf(windows);
        FinalCutInfoExtractor::writeDetailsForActivity(*sample);
        return sample->details().pathComponents();
    }
};

TEST_F(FinalCutInfoExtractorTest, SelectedRowsWithTheirDisclosingRows)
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

TEST_F(FinalCutInfoExtractorTest, CellTexts)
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

TEST_F(FinalCutInfoExtractorTest, TopPaneIsTheHighestOnScreen)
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

TEST_F(FinalCutInfoExtractorTest, ComponentsSetEarlierAreKept)
{
    auto b = browser();
    select(b.firstOutline, row(b.firstOutline, "Event"));
    auto sample = sampleOf({b.window});
    sample->details().setPathComponents(QStringList{"Kept"});
    sim.resetRequestCounts();
    FinalCutInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(sample->details().pathComponents(), QStringList{"Kept"});
    EXPECT_EQ(run({browser().window}), std::nullopt);
}

} // namespace
