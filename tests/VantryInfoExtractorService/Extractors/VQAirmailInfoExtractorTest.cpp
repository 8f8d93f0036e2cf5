#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQAirmailInfoExtractor.h"

#include "Platform/Foundation/UserDefaults.h"

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

class VQAirmailInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQAirmailInfoExtractorTest, MainWindowGivesThreeComponentsAndNeverDeletes)
{
    auto &airmail = add("it.bloop.airmail2");
    const ObjectSpecifier message = app.elements("mssg").byID(AEDescriptor::integer(5));
    airmail.answer(app.property("asmm"), ref(message));
    airmail.answer(message.elements("AmTo").at(1).property("radd"), text("bob@example.com"));
    airmail.answer(message.property("sndr"), text("ann@example.com"));
    airmail.answer(message.property("subj"), text("Plans"));
    Platform::UserDefaults::standard().setValue(QStringLiteral("VQAirmailInfoExtractor_deleteSelectedMessageObjects"), true);
    EXPECT_EQ(run(QStringLiteral("Airmail")).pathComponents(), (QStringList{"bob@example.com", "ann@example.com", "Plans"}));
    EXPECT_EQ(run(QStringLiteral("Plans")).pathComponents()->size(), 3);
    EXPECT_FALSE(run(QStringLiteral("Other")).pathComponents());
    for (const auto &event : events.sentEvents())
        EXPECT_FALSE(event.eventClass == Platform::FourCharCode("core") && event.eventID == Platform::FourCharCode("delo"));
    Platform::UserDefaults::standard().removeObject(QStringLiteral("VQAirmailInfoExtractor_deleteSelectedMessageObjects"));
}

} // namespace
