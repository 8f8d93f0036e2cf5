#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/AmazonChimeInfoExtractor.h"

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class AmazonChimeInfoExtractorTest : public ChatExtractorTest {
protected:
    // A window whose main pane holds children of the given roles and values.
    SimulatedElement windowWithPane(const QList<std::pair<const char *, AXValue>> &children)
    {
        auto window = app.window();
        auto pane = window.child("AXSplitGroup").child("AXGroup");
        for (const auto &[role, value] : children) {
            auto child = pane.child(QString::fromLatin1(role));
            if (!value.isNull())
                child.set("AXValue", value);
        }
        return window;
    }
};

TEST_F(AmazonChimeInfoExtractorTest, FirstNonEmptyStaticText)
{
    struct Case {
        const char *name;
        QList<std::pair<const char *, AXValue>> children;
        std::optional<QStringList> components;
    };
    const QList<Case> cases{
        {"skips_empty", {{"AXStaticText", ""}, {"AXStaticText", "Weekly sync"}, {"AXStaticText", "Notes"}}, texts({"Weekly sync"})},
        {"only_static_texts", {{"AXButton", "Join"}, {"AXStaticText", AXValue()}, {"AXStaticText", " Room 1 "}}, texts({" Room 1 "})},
        {"values_must_be_text", {{"AXStaticText", 3}, {"AXStaticText", true}}, std::nullopt},
        {"nothing_in_pane", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        auto sample = sampleOf({windowWithPane(c.children)});
        AmazonChimeInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), c.components) << c.name;
    }
}

TEST_F(AmazonChimeInfoExtractorTest, WindowsWithoutThePaneAreSkipped)
{
    auto plain = app.window();
    plain.child("AXGroup").child("AXStaticText", {{"AXValue", "Wrong"}});
    auto splitOnly = app.window();
    splitOnly.child("AXSplitGroup").child("AXStaticText", {{"AXValue", "Wrong"}});
    auto failing = windowWithPane({{"AXStaticText", "Wrong"}});
    failing.children().first().children().first().fail("AXChildren", AXError::CannotComplete);
    auto good = windowWithPane({{"AXStaticText", "Standup"}});
    auto sample = sampleOf({plain, splitOnly, failing, good});
    AmazonChimeInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Standup"}));
    EXPECT_EQ(sample->details().windowTitle(), std::nullopt);
}

TEST_F(AmazonChimeInfoExtractorTest, NoWindowsOrUnreadableWindowsWriteNothing)
{
    auto absent = sampleWithoutWindows(QStringLiteral("Amazon Chime"));
    auto empty = sampleOf({}, QStringLiteral("Amazon Chime"));
    sim.resetRequestCounts();
    AmazonChimeInfoExtractor::writeDetailsForActivity(*absent);
    AmazonChimeInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(absent->details().pathComponents(), std::nullopt);
    EXPECT_EQ(empty->details().pathComponents(), std::nullopt);

    auto hanging = windowWithPane({{"AXStaticText", "Standup"}});
    hanging.timeOutAll();
    auto unreadable = sampleOf({hanging});
    AmazonChimeInfoExtractor::writeDetailsForActivity(*unreadable);
    EXPECT_EQ(unreadable->details(), VantryUI::VQActivityDetails());
}

} // namespace
