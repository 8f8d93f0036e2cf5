#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQOfficeInfoExtractor.h"

#include "Platform/Foundation/UserDefaults.h"

using Platform::AEDescriptor;

namespace {

const QString kEnabledKey = QStringLiteral("VQOfficeInfoExtractor.enabled");

class VQOfficeInfoExtractorTest : public ServiceExtractorTest {
protected:
    void TearDown() override
    {
        Platform::UserDefaults::standard().removeObject(kEnabledKey);
        ServiceExtractorTest::TearDown();
    }
    // The setting is read when the extractors register, as at the service's start.
    void registerWithSetting(std::optional<bool> enabled)
    {
        if (enabled)
            Platform::UserDefaults::standard().setValue(kEnabledKey, *enabled);
        else
            Platform::UserDefaults::standard().removeObject(kEnabledKey);
        VQAppleScriptInfoExtractorRegistry::reset();
        VQAppleScriptInfoExtractorRegistry::setDesktopFileLookup([](const QString &) { return std::nullopt; });
        ServiceExtractors::registerAll();
    }
};

TEST_F(VQOfficeInfoExtractorTest, IsNotRegisteredUnlessSwitchedOn)
{
    for (const std::optional<bool> setting : {std::optional<bool>(), std::optional(false)}) {
        registerWithSetting(setting);
        for (const char *bundle : {"com.microsoft.Word", "com.microsoft.Excel", "com.microsoft.Powerpoint"}) {
            add(bundle).answer(app.property("1003").property("1500"), text("/home/a/report.docx"));
            EXPECT_TRUE(run(QStringLiteral("report")).noInfoExtractorFound()) << bundle;
        }
    }
    EXPECT_EQ(events.sentCount(), 0);
}

// Each application is asked for its own property of its own front document.
struct OfficeApplicationCase {
    const char *bundle;
    Platform::FourCharCode document;
    Platform::FourCharCode fullName;
};

class VQOfficeInfoExtractorApplicationTest : public VQOfficeInfoExtractorTest,
                                             public ::testing::WithParamInterface<OfficeApplicationCase> { };

TEST_P(VQOfficeInfoExtractorApplicationTest, StoresTheFrontDocumentsFullName)
{
    registerWithSetting(true);
    const OfficeApplicationCase &c = GetParam();
    add(c.bundle).answer(app.property(c.document).property(c.fullName), text("/home/a/Quarterly report.doc"));
    const VQActivityDetails details = run(QStringLiteral("Quarterly report"));
    EXPECT_FALSE(details.noInfoExtractorFound());
    EXPECT_EQ(details.documentPath(), QStringLiteral("/home/a/Quarterly report.doc"));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentSpecifiers().size(), 1);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(VQOfficeInfoExtractor, VQOfficeInfoExtractorApplicationTest,
                         ::testing::Values(OfficeApplicationCase{"com.microsoft.Word", "1003", "1500"},
                                           OfficeApplicationCase{"com.microsoft.Excel", "1172", "1773"},
                                           OfficeApplicationCase{"com.microsoft.Powerpoint", "AAPr", "fNam"}),
                         [](const auto &testCase) {
                             return std::string(testCase.param.bundle).substr(std::string("com.microsoft.").size());
                         });

// What the helper already knows, and what Word answers, decide whether the path changes.
class VQOfficeInfoExtractorPathTest : public VQOfficeInfoExtractorTest, public ::testing::WithParamInterface<OneFieldCase> { };

TEST_P(VQOfficeInfoExtractorPathTest, KeepsOrReplacesThePath)
{
    registerWithSetting(true);
    const OneFieldCase &c = GetParam();
    const Platform::ObjectSpecifier fullName = app.property("1003").property("1500");
    auto &word = add("com.microsoft.Word");
    if (c.reply)
        word.answer(fullName, *c.reply);
    const VQActivityDetails details = run(QStringLiteral("report"), optionalText(c.known));
    expectOneField(c, details.documentPath(), details, fullName);
}

INSTANTIATE_TEST_SUITE_P(
    VQOfficeInfoExtractor, VQOfficeInfoExtractorPathTest,
    ::testing::Values(OneFieldCase{"AbsolutePathIsKept", "/Users/a/report.docx", text("/other.docx"), 0, "/Users/a/report.docx", false},
                      OneFieldCase{"FileAddressIsKept", "file:///Users/a/report.docx", text("/other.docx"), 0,
                                   "file:///Users/a/report.docx", false},
                      OneFieldCase{"WebAddressIsReplaced", "https://example.com/report.docx", text("/home/a/report.docx"), 1,
                                   "/home/a/report.docx", true},
                      OneFieldCase{"RelativeNameIsReplaced", "report.docx", text("/home/a/report.docx"), 1, "/home/a/report.docx", true},
                      OneFieldCase{"EmptyKnownPathIsReplaced", "", text("/home/a/report.docx"), 1, "/home/a/report.docx", true},
                      OneFieldCase{"NoKnownPath", std::nullopt, text("/home/a/report.docx"), 1, "/home/a/report.docx", true},
                      OneFieldCase{"ReplyIsKeptUnchanged", std::nullopt, text("  Macintosh HD:report "), 1, "  Macintosh HD:report ", true},
                      OneFieldCase{"EmptyReplyWritesNothing", "https://example.com/x", text(""), 1, "https://example.com/x", false},
                      OneFieldCase{"ReplyOfAnotherKindWritesNothing", std::nullopt, AEDescriptor::integer(3), 1, std::nullopt, false},
                      OneFieldCase{"MissingValueWritesNothing", std::nullopt, AEDescriptor::missingValue(), 1, std::nullopt, false},
                      OneFieldCase{"NoDocumentWritesNothing", std::nullopt, std::nullopt, 1, std::nullopt, false}),
    oneFieldCaseName);

TEST_F(VQOfficeInfoExtractorTest, SendsNothingWhenTheApplicationIsNotRunning)
{
    registerWithSetting(true);
    auto &excel = add("com.microsoft.Excel");
    excel.answer(app.property("1172").property("1773"), text("/home/a/budget.xlsx"));
    excel.setRunning(false);
    EXPECT_FALSE(run(QStringLiteral("budget")).documentPath());
    EXPECT_EQ(events.sentCount(), 0);
}

TEST_F(VQOfficeInfoExtractorTest, AFailedEventWritesNothing)
{
    registerWithSetting(true);
    // The user refused automation: the event fails and the permission check records the refusal.
    auto &powerPoint = add("com.microsoft.Powerpoint");
    powerPoint.fail(app.property("AAPr").property("fNam"), Platform::AppleEventError::errAEEventNotPermitted);
    powerPoint.setPermissionStatus(Platform::AppleEventError::errAEEventNotPermitted);
    const VQActivityDetails details = run(QStringLiteral("slides"), QStringLiteral("https://example.com/slides"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("https://example.com/slides"));
    EXPECT_EQ(events.sentCount(), 1);
    EXPECT_EQ(events.permissionCheckCount(), 1);
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::denied);
}

} // namespace
