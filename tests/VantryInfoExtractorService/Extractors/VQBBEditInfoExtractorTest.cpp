#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQBBEditInfoExtractor.h"

using Platform::AEDescriptor;

namespace {

const Platform::ObjectSpecifier kFrontDocumentAddress = app.elements("cwin").at(1).property("ADoc").property("pURL");

// The address of the front window's document, asked only while the path is unknown.
struct BBEditCase {
    const char *name;
    std::optional<const char *> known;
    std::optional<AEDescriptor> reply;
    int expectedEvents;
    std::optional<const char *> expectedPath;
    bool consentByExtractor;
};

class VQBBEditInfoExtractorTest : public ServiceExtractorTest, public ::testing::WithParamInterface<BBEditCase> { };

TEST_P(VQBBEditInfoExtractorTest, StoresTheFrontDocumentsAddress)
{
    const BBEditCase &c = GetParam();
    auto &bbedit = add("com.barebones.bbedit");
    if (c.reply)
        bbedit.answer(kFrontDocumentAddress, *c.reply);
    const VQActivityDetails details = run(QStringLiteral("notes.txt"), c.known ? std::optional(QString::fromUtf8(*c.known)) : std::nullopt);
    EXPECT_EQ(events.sentCount(), c.expectedEvents);
    if (c.expectedEvents > 0) {
        EXPECT_EQ(events.sentSpecifiers().first(), kFrontDocumentAddress.canonicalText());
    }
    EXPECT_EQ(details.documentPath(), c.expectedPath ? std::optional(QString::fromUtf8(*c.expectedPath)) : std::nullopt);
    EXPECT_EQ(details.windowTitle(), QStringLiteral("notes.txt"));
    if (c.consentByExtractor) {
        EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
        EXPECT_EQ(events.permissionCheckCount(), 0);
    } else {
        EXPECT_EQ(events.permissionCheckCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    VQBBEditInfoExtractor, VQBBEditInfoExtractorTest,
    ::testing::Values(BBEditCase{"Address", std::nullopt, text("file:///home/a/notes.txt"), 1, "file:///home/a/notes.txt", true},
                      // The service's record keeps no empty texts: an unsaved document's empty address is no path.
                      BBEditCase{"EmptyAddressIsNoPath", std::nullopt, text(""), 1, std::nullopt, true},
                      BBEditCase{"KnownPathSendsNothing", "/home/a/notes.txt", text("file:///other.txt"), 0, "/home/a/notes.txt", false},
                      BBEditCase{"EmptyKnownPathIsNoPath", "", text("file:///other.txt"), 1, "file:///other.txt", true},
                      BBEditCase{"ReplyOfAnotherKindWritesNothing", std::nullopt, AEDescriptor::missingValue(), 1, std::nullopt, false},
                      BBEditCase{"NoWindowWritesNothing", std::nullopt, std::nullopt, 1, std::nullopt, false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class VQBBEditInfoExtractorStateTest : public ServiceExtractorTest { };

TEST_F(VQBBEditInfoExtractorStateTest, SendsNothingWhenBBEditIsNotRunning)
{
    auto &bbedit = add("com.barebones.bbedit");
    bbedit.answer(kFrontDocumentAddress, text("file:///home/a/notes.txt"));
    bbedit.setRunning(false);
    EXPECT_FALSE(run(QStringLiteral("notes.txt")).documentPath());
    EXPECT_EQ(events.sentCount(), 0);
}

} // namespace
