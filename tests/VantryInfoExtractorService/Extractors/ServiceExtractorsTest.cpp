#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/ServiceExtractors.h"

namespace {

// Cases that read several extractors in one go, and an application none of them reads.

class ServiceExtractorsTest : public ServiceExtractorTest { };

TEST_F(ServiceExtractorsTest, CodaAndMarsEdit)
{
    auto &coda = add("com.panic.Coda2");
    coda.answer(app.elements("docu").at(1).property("doce").property("PTpa"), text("/site/index.html"));
    VQActivityDetails details = run(QStringLiteral("Coda"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("/site/index.html"));
    EXPECT_EQ(events.sentCount(), 1);

    events.clearLog();
    auto &marsEdit = add("com.red-sweater.marsedit");
    marsEdit.answer(app.property("SeWb").property("pnam"), text("My Blog"));
    details = run(QStringLiteral("MarsEdit"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"My Blog"}));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 2);

    marsEdit.forget(app.property("SeWb").property("pnam"));
    details = run(QStringLiteral("MarsEdit"));
    ASSERT_TRUE(details.pathComponents());
    EXPECT_TRUE(details.pathComponents()->isEmpty());
}

TEST_F(ServiceExtractorsTest, BBEditAndSlackSendNothingWhenTheirFieldIsKnown)
{
    add("com.barebones.bbedit");
    run(QStringLiteral("x"), QStringLiteral("/known"));
    add("com.tinyspeck.slackmacgap");
    run(QStringLiteral("general"));
    EXPECT_EQ(events.sentCount(), 0);
}

TEST_F(ServiceExtractorsTest, UnknownApplicationGetsNoInfoExtractorFound)
{
    add("org.example.Nothing");
    const VQActivityDetails details = run(QStringLiteral("x"));
    EXPECT_TRUE(details.noInfoExtractorFound());
    EXPECT_EQ(details.windowTitle(), QStringLiteral("x"));
}

} // namespace
