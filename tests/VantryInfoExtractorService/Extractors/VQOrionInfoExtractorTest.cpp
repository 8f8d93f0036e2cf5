#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQOrionInfoExtractor.h"

using Platform::ObjectSpecifier;

namespace {

class VQOrionInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQOrionInfoExtractorTest, ReplacesAPlaceholderTitleAndAlwaysThePath)
{
    auto &orion = add("com.kagi.kagimacOS");
    const ObjectSpecifier window = app.elements("cwin").at(1);
    orion.answer(window, ref(window));
    orion.answer(window.property("cTab").property("pURL"), text("https://kagi.example/"));
    orion.answer(window.property("cTab").property("pnam"), text("Search"));
    VQActivityDetails details = run(QStringLiteral("Item-0"), QStringLiteral("https://old/"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("https://kagi.example/"));
    EXPECT_EQ(run(QStringLiteral("Valid")).windowTitle(), QStringLiteral("Valid"));
}

} // namespace
