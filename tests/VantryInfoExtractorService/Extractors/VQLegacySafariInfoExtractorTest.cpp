#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQLegacySafariInfoExtractor.h"

using Platform::ObjectSpecifier;

namespace {

class VQLegacySafariInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQLegacySafariInfoExtractorTest, UsesTheLastDocumentWhenOnlyItMatches)
{
    auto &safari = add("com.apple.Safari");
    const ObjectSpecifier first = app.elements("docu").at(1);
    const ObjectSpecifier last = app.elements("docu").last();
    safari.answer(first, ref(first));
    safari.answer(first.property("pnam"), text("Other page"));
    safari.answer(last, ref(last));
    safari.answer(last.property("pnam"), text("News"));
    safari.answer(last.property("pURL"), text("https://news.example.com/"));
    const VQActivityDetails details = run(QStringLiteral("News – Today"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("https://news.example.com/"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("News – Today"));
}

} // namespace
