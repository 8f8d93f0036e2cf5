#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQOutlookInfoExtractor.h"

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

class VQOutlookInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQOutlookInfoExtractorTest, MessageWithFolderChain)
{
    auto &outlook = add("com.microsoft.Outlook");
    const ObjectSpecifier item = app.elements("outm").byID(AEDescriptor::integer(3));
    const ObjectSpecifier inbox = app.elements("mfdr").byID(AEDescriptor::integer(1));
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(item)}));
    outlook.answer(item.property("subj"), text("Draft"));
    outlook.answer(item.property("sndr"), AEDescriptor::record({{"radd", text("me@example.com")}}));
    outlook.answer(item.property("cFld"), ref(inbox));
    outlook.answer(inbox.property("pnam"), text("Outbox"));
    outlook.answer(inbox.property("ctnr"), AEDescriptor::missingValue());
    outlook.answer(item.property("cAct").property("pnam"), text("Work"));
    // An outgoing message: no sender address; the folder's account is unknown, so the item's is used.
    EXPECT_EQ(run(QStringLiteral("Outlook")).pathComponents(), (QStringList{"Work", "Outbox", "Draft"}));
}

TEST_F(VQOutlookInfoExtractorTest, ContainerWalksThatNeverEndStopAtTheirBound)
{
    // Outlook: a folder that is its own container.
    auto &outlook = add("com.microsoft.Outlook");
    const ObjectSpecifier item = app.elements("outm").byID(AEDescriptor::integer(3));
    const ObjectSpecifier loop = app.elements("mfdr").byID(AEDescriptor::integer(1));
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(item)}));
    outlook.answer(item.property("subj"), text("Draft"));
    outlook.answer(item.property("cFld"), ref(loop));
    outlook.answer(loop.property("pnam"), text("Loop"));
    outlook.answer(loop.property("ctnr"), ref(loop));
    const QStringList outlookPath = run(QStringLiteral("Outlook")).pathComponents().value_or(QStringList());
    EXPECT_EQ(outlookPath.count(QStringLiteral("Loop")), VQOutlookInfoExtractor::maximumContainerDepth);
    EXPECT_EQ(outlookPath.last(), QStringLiteral("Draft"));
}

} // namespace
