#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQBBEditInfoExtractor.h"

using Platform::AEDescriptor;

namespace {

const Platform::ObjectSpecifier kFrontDocumentAddress = app.elements("cwin").at(1).property("ADoc").property("pURL");

// The address of the front window's document, asked only while the path is unknown.
class VQBBEditInfoExtractorTest : public ServiceExtractorTest, public ::testing::WithParamInterface<OneFieldCase> { };

TEST_P(VQBBEditInfoExtractorTest, StoresTheFrontDocumentsAddress)
{
    const OneFieldCase &c = GetParam();
    auto &bbedit = add("com.barebones.bbedit");
    if (c.reply)
        bbedit.answer(kFrontDocumentAddress, *c.reply);
    const VQActivityDetails details = run(QStringLiteral("notes.txt"), optionalText(c.known));
    expectOneField(c, details.documentPath(), details, kFrontDocumentAddress);
    EXPECT_EQ(details.windowTitle(), QStringLiteral("notes.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    VQBBEditInfoExtractor, VQBBEditInfoExtractorTest,
    ::testing::Values(OneFieldCase{"Address", std::nullopt, text("file:///home/a/notes.txt"), 1, "file:///home/a/notes.txt", true},
                      // The service's record keeps no empty texts: an unsaved document's empty address is no path.
                      OneFieldCase{"EmptyAddressIsNoPath", std::nullopt, text(""), 1, std::nullopt, true},
                      OneFieldCase{"KnownPathSendsNothing", "/home/a/notes.txt", text("file:///other.txt"), 0, "/home/a/notes.txt", false},
                      OneFieldCase{"EmptyKnownPathIsNoPath", "", text("file:///other.txt"), 1, "file:///other.txt", true},
                      OneFieldCase{"ReplyOfAnotherKindWritesNothing", std::nullopt, AEDescriptor::missingValue(), 1, std::nullopt, false},
                      OneFieldCase{"NoWindowWritesNothing", std::nullopt, std::nullopt, 1, std::nullopt, false}),
    oneFieldCaseName);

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
