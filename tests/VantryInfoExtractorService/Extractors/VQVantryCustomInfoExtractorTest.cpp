#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQVantryCustomInfoExtractor.h"

using Platform::AEDescriptor;

namespace {

class VQVantryCustomInfoExtractorTest : public ServiceExtractorTest { };

// The opt-in event that asks an application for its paths.

TEST_F(VQVantryCustomInfoExtractorTest, GetPathsRepliesBecomeComponentsOrPath)
{
    auto &bear = add("net.shinyfrog.bear");
    bear.answerEvent("Vnty", "Gpat", Platform::AppleEventResult::reply(AEDescriptor::textList({"A", "B", "C"})));
    VQActivityDetails details = run(QStringLiteral("Bear"), QStringLiteral("/keep"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(details.documentPath(), QStringLiteral("/keep"));
    bear.answerEvent("Vnty", "Gpat", Platform::AppleEventResult::reply(text("/Users/a/Chapter.md")));
    EXPECT_EQ(run(QStringLiteral("Bear")).documentPath(), QStringLiteral("/Users/a/Chapter.md"));
    bear.answerEvent("Vnty", "Gpat", Platform::AppleEventResult::reply(AEDescriptor::list({})));
    details = run(QStringLiteral("Bear"));
    EXPECT_FALSE(details.pathComponents());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);

    add("com.ulyssesapp.mac").answerEvent("Ulys", "Gpat", Platform::AppleEventResult::reply(text("/u")));
    EXPECT_EQ(run(QStringLiteral("Ulysses")).documentPath(), QStringLiteral("/u"));
    EXPECT_TRUE(events.sentEvents().last().eventClass == Platform::FourCharCode("Ulys"));
}

} // namespace
