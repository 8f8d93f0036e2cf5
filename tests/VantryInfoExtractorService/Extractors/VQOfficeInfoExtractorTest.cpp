#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQOfficeInfoExtractor.h"

namespace {

class VQOfficeInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQOfficeInfoExtractorTest, IsNotRegisteredUnlessSwitchedOn)
{
    add("com.microsoft.Word");
    EXPECT_TRUE(run(QStringLiteral("report")).noInfoExtractorFound());
}

} // namespace
