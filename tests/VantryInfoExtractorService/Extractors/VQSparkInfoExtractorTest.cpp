#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQSparkInfoExtractor.h"

namespace {

class VQSparkInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQSparkInfoExtractorTest, StripsItsNameAndAddsTheMessageTitle)
{
    auto &spark = add("com.readdle.smartemail-Mac");
    spark.answerEvent("spkg", "smtl", Platform::AppleEventResult::reply(text("Weekly report")));
    VQActivityDetails details = run(QStringLiteral("Spark - Inbox"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Inbox"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"Inbox", "Weekly report"}));
    details = run(QStringLiteral("Spark - "));
    EXPECT_FALSE(details.windowTitle());
    EXPECT_EQ(details.pathComponents(), (QStringList{"Weekly report"}));
}

} // namespace
