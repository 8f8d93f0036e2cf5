#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQDevonThinkInfoExtractor.h"

namespace {

class VQDevonThinkInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQDevonThinkInfoExtractorTest, SplitsTheLocation)
{
    auto &devon = add("com.devon-technologies.think3");
    devon.answer(app.property("DTcu").property("pnam"), text("Research"));
    devon.answer(app.property("DTdr").property("DTlo"), text("/Projects/2024/"));
    devon.answer(app.property("DTdr").property("pnam"), text("Notes"));
    EXPECT_EQ(run(QStringLiteral("DEVONthink")).pathComponents(), (QStringList{"Research", "Projects", "2024", "Notes"}));
    EXPECT_EQ(events.sentCount(), 3);
}

} // namespace
