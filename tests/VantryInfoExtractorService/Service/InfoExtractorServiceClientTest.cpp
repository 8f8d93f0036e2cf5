#include "Frameworks/VantryUI/InfoExtractorServiceClient.h"
#include "Platform/AppleEvents/SimulatedAppleEvents.h"
#include "Platform/XPC/InProcessXPCTransport.h"
#include "support/TestEnvironment.h"
#include "VantryInfoExtractorService/Service/InfoExtractorService.h"
#include "VantryInfoExtractorService/Service/VQAppleScriptInfoExtractorRegistry.h"

#include <gtest/gtest.h>

namespace {

void titleExtractor(VQActivity &activity)
{
    activity.details().setPathComponents(QStringList{QStringLiteral("Work"), QStringLiteral("Inbox")});
}

} // namespace

TEST(InfoExtractorServiceClient, SampleTakesTheServiceReplyAndKeepsItsOwnWhenThereIsNone)
{
    Platform::SimulatedAppleEvents events;
    events.install();
    VQAppleScriptInfoExtractorRegistry::reset();
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor({QStringLiteral("Title"), &titleExtractor},
                                                                    QStringLiteral("org.example.Mail"));
    InfoExtractorService service;
    service.setApplicationLookup([](qint32 pid) -> std::optional<Platform::RunningApplication> {
        Platform::RunningApplication app;
        app.processIdentifier = pid;
        app.bundleIdentifier = QStringLiteral("org.example.Mail");
        return app;
    });
    events.addApplication(42, QStringLiteral("org.example.Mail"));
    VantryUI::InfoExtractorServiceClient client(
        std::make_unique<Platform::XPCConnection>(std::make_shared<Platform::InProcessXPCTransport>(service.listener())));

    auto details = std::make_shared<VantryUI::VQActivityDetails>();
    details->setWindowTitle(QString()); // an empty title read over accessibility stays a title
    details->setDocumentTitle(QStringLiteral("Mail"));
    std::optional<bool> answered;
    client.fillDetails(details, 42, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return answered.has_value(); }));
    EXPECT_TRUE(*answered);
    EXPECT_EQ(details->pathComponents(), (QStringList{QStringLiteral("Work"), QStringLiteral("Inbox")}));
    EXPECT_EQ(details->windowTitle(), QString());
    EXPECT_EQ(details->documentTitle(), QStringLiteral("Mail"));
    EXPECT_EQ(details->automationConsentState(), VantryUI::AutomationConsentState::allowed);

    // Without a service the sample keeps what the helper found.
    auto gone = std::make_unique<Platform::XPCServiceListener>(Platform::XPCServiceAddress{});
    auto transport = std::make_shared<Platform::InProcessXPCTransport>(*gone);
    gone.reset();
    VantryUI::InfoExtractorServiceClient unreachable(std::make_unique<Platform::XPCConnection>(transport));
    auto kept = std::make_shared<VantryUI::VQActivityDetails>();
    kept->setWindowTitle(QStringLiteral("Kept"));
    answered.reset();
    unreachable.fillDetails(kept, 42, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
    EXPECT_EQ(kept->windowTitle(), QStringLiteral("Kept"));
    VQAppleScriptInfoExtractorRegistry::reset();
}
