#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQPostboxInfoExtractor.h"

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

class VQPostboxInfoExtractorTest : public ServiceExtractorTest { };

struct PostboxCase {
    const char *identifier;
    QStringList expected;
};

class VQPostboxInfoExtractorIdentifierTest : public ServiceExtractorTest, public ::testing::WithParamInterface<PostboxCase> { };

TEST_P(VQPostboxInfoExtractorIdentifierTest, FoldersComeFromTheIdentifier)
{
    auto &postbox = add("com.postbox-inc.postbox");
    const ObjectSpecifier message = app.elements("mssg").byID(AEDescriptor::integer(1));
    postbox.answer(app.property("slct"), AEDescriptor::list({ref(message)}));
    postbox.answer(message.property("subj"), text("Subject"));
    postbox.answer(message.property("sndr"), text("Sender"));
    postbox.answer(message.property("ID  "), text(GetParam().identifier));
    EXPECT_EQ(run(QStringLiteral("Postbox")).pathComponents(), GetParam().expected);
    EXPECT_EQ(events.sentCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, VQPostboxInfoExtractorIdentifierTest,
                         ::testing::Values(PostboxCase{"x://a/B/C#17", {"a", "B", "C", "Sender", "Subject"}},
                                           PostboxCase{"x://a/B#1#2", {"a", "B#1", "Sender", "Subject"}},
                                           PostboxCase{"x://a/B", {"a", "B", "Sender", "Subject"}},
                                           PostboxCase{"a/b", {"Sender", "Subject"}},
                                           PostboxCase{"x://a//C#1", {"a", "", "C", "Sender", "Subject"}}));

TEST_F(VQPostboxInfoExtractorTest, WithTwoMessagesSelectedWritesNothing)
{
    auto &postbox = add("com.postbox-inc.postbox");
    postbox.answer(app.property("slct"), AEDescriptor::list({ref(app.elements("mssg").at(1)), ref(app.elements("mssg").at(2))}));
    postbox.setPermissionStatus(-1743);
    const VQActivityDetails details = run(QStringLiteral("Postbox"));
    EXPECT_FALSE(details.pathComponents());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::denied);
}

} // namespace
