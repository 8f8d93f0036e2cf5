#include "VantryInfoExtractorService/AppleEventGlue/ASCDApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASCRApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASFNApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASMEApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASMLApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASMOApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASPBApplication.h"
#include "VantryInfoExtractorService/AppleEventGlue/ASSFApplication.h"

#include <gtest/gtest.h>

namespace {

// Every glue names its steps from its own table, and a step its table lacks keeps its code.
TEST(AppleEventGlue, EachGlueShowsItsReferencesInItsOwnTerms)
{
    const struct {
        const char *glue;
        QString description;
        QString expected;
    } cases[] = {
        {"Coda", ASCDApplication::applicationWithPID(10).currentEditor().filePath().description(),
         QStringLiteral("[[ASCDApp currentEditor] filePath]")},
        {"Chromium", ASCRApplication::applicationWithPID(10).windows().at(1).activeTab().description(),
         QStringLiteral("[[[ASCRApp windows] at: 1] activeTab]")},
        {"Finder", ASFNApplication::applicationWithPID(10).FinderWindows().at(1).target().URL().description(),
         QStringLiteral("[[[[ASFNApp FinderWindows] at: 1] target] URL]")},
        {"MarsEdit", ASMEApplication::applicationWithPID(10).selectedPost().description(), QStringLiteral("[ASMEApp selectedPost]")},
        {"Mail", ASMLApplication::applicationWithPID(10).messageViewers().first().description(),
         QStringLiteral("[[ASMLApp messageViewers] first]")},
        {"Outlook", ASMOApplication::applicationWithPID(10).selectedObjects().description(), QStringLiteral("[ASMOApp selectedObjects]")},
        {"Postbox", ASPBApplication::applicationWithPID(10).selection().subject().description(),
         QStringLiteral("[[ASPBApp selection] subject]")},
        {"Safari", ASSFApplication::applicationWithPID(10).documents().last().description(), QStringLiteral("[[ASSFApp documents] last]")},
        {"a code no table names", ASCDApplication::applicationWithPID(10).property("zzzz").description(),
         QStringLiteral("[ASCDApp property: 'zzzz']")},
        {"another glue's term", ASCDApplication::applicationWithPID(10).property("acTa").description(),
         QStringLiteral("[ASCDApp property: 'acTa']")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.description, c.expected) << c.glue;
}

} // namespace
