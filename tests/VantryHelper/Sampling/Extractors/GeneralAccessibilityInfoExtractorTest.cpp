#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/GeneralAccessibilityInfoExtractor.h"

namespace {

class GeneralAccessibilityInfoExtractorTest : public ExtractorTest { };

TEST_F(GeneralAccessibilityInfoExtractorTest, PathFallbacksRunOnlyWithoutPathOrComponents)
{
    auto main = app.window({{"AXModal", true}});
    app.window({{"AXDocument", "file:///a"}});
    for (int variant = 0; variant < 2; ++variant) {
        auto activity = activityFor(7, QStringLiteral("org.example.app"), {main});
        if (variant == 0)
            activity->details().setDocumentPath(QStringLiteral("file:///own"));
        else
            activity->details().setPathComponents(QStringList{});
        sim.resetRequestCounts();
        GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
        EXPECT_EQ(app.requestCount("AXWindows"), 0);
    }
}

struct ModalCase {
    const char *name;
    bool preferTitle;
    int nonModalWindows;
    bool sampleWindowHasModal;
    std::optional<QString> expectedTitle;
    std::optional<QString> expectedPath;
};

class GeneralAccessibilityInfoExtractorModalTest : public GeneralAccessibilityInfoExtractorTest,
                                                   public ::testing::WithParamInterface<ModalCase> { };

TEST_P(GeneralAccessibilityInfoExtractorModalTest, OnlyNonModalWindowBehindADialog)
{
    const auto &c = GetParam();
    if (!c.preferTitle)
        preferences().set(false, QStringLiteral("GeneralAccessibilityInfoExtractor_preferTitleOfOnlyNonModalWindow"));
    auto dialog = app.window({{"AXTitle", "Save?"}});
    if (c.sampleWindowHasModal)
        dialog.set("AXModal", true);
    app.window({{"AXTitle", "Report"}, {"AXDocument", "file:///report.odt"}, {"AXModal", false}});
    if (c.nonModalWindows > 1)
        app.window({{"AXTitle", "Other"}});
    auto activity = activityFor(7, QStringLiteral("org.example.app"), {dialog});
    activity->details().setWindowTitle(QStringLiteral("Save?"));
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
    EXPECT_EQ(activity->details().windowTitle(), c.expectedTitle);
    EXPECT_EQ(activity->details().documentPath(), c.expectedPath);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralAccessibilityInfoExtractorModalTest,
    ::testing::Values(ModalCase{"title_and_document", true, 1, true, QStringLiteral("Report"), QStringLiteral("file:///report.odt")},
                      ModalCase{"document_only", false, 1, true, QStringLiteral("Save?"), QStringLiteral("file:///report.odt")},
                      // Two windows behind the dialog: only the one document among all windows counts.
                      ModalCase{"two_non_modal", true, 2, true, QStringLiteral("Save?"), QStringLiteral("file:///report.odt")},
                      ModalCase{"dialog_without_modal", true, 1, false, QStringLiteral("Save?"), QStringLiteral("file:///report.odt")}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(GeneralAccessibilityInfoExtractorTest, AnEmptyDocumentCountsAmongAllWindows)
{
    auto main = app.window({{"AXDocument", ""}});
    app.window({{"AXDocument", "file:///b"}});
    auto activity = activityFor(7, QStringLiteral("org.example.app"), {main});
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
    EXPECT_EQ(activity->details().documentPath(), std::nullopt);
}

TEST_F(GeneralAccessibilityInfoExtractorTest, SavePanelSheetMarksFileSheet)
{
    auto save = app.window();
    save.child("AXSheet").child("AXTextField", {{"AXIdentifier", "nameFieldLabel"}});
    auto open = app.window();
    open.child("AXSheet").child("AXTextField", {{"AXIdentifier", "searchField"}});
    auto group = app.window();
    group.child("AXGroup").child("AXTextField", {{"AXIdentifier", "nameFieldLabel"}});

    for (const auto &[window, expected] : {std::pair{save, true}, std::pair{open, false}, std::pair{group, false}}) {
        auto activity = activityFor(7, QStringLiteral("org.example.app"), {window});
        activity->details().setDocumentPath(QString());
        GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
        EXPECT_EQ(activity->hasFileSheet(), expected);
    }
}

struct WebAppCase {
    const char *name;
    const char *bundle;
    const char *groupTitle;
    const char *groupDescription;
    std::optional<QString> expectedPath;
    std::optional<QString> expectedTitle;
};

class GeneralAccessibilityInfoExtractorWebAppTest : public GeneralAccessibilityInfoExtractorTest,
                                                    public ::testing::WithParamInterface<WebAppCase> { };

TEST_P(GeneralAccessibilityInfoExtractorWebAppTest, ReadsTheGroupOfTheAppWindow)
{
    const auto &c = GetParam();
    auto window = app.window();
    window.child("AXGroup", {{"AXURL", "https://mail.example/inbox"},
                             {"AXTitle", QString::fromLatin1(c.groupTitle)},
                             {"AXDescription", QString::fromLatin1(c.groupDescription)}});
    auto activity = activityFor(7, QString::fromLatin1(c.bundle), {window});
    activity->details().setPathComponents(QStringList{});
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
    EXPECT_EQ(activity->details().documentPath(), c.expectedPath);
    EXPECT_EQ(activity->details().windowTitle(), c.expectedTitle);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneralAccessibilityInfoExtractorWebAppTest,
                         ::testing::Values(WebAppCase{"chrome_app", "com.google.Chrome.app.abcdef", "Inbox", "Inbox",
                                                      QStringLiteral("https://mail.example/inbox"), QStringLiteral("Inbox")},
                                           WebAppCase{"differing_description", "com.google.Chrome.app.abcdef", "Inbox", "Mail",
                                                      QStringLiteral("https://mail.example/inbox"), std::nullopt},
                                           WebAppCase{"brave_app", "com.brave.Browser.app.abcdef", "Inbox", "Inbox", std::nullopt,
                                                      std::nullopt},
                                           WebAppCase{"chrome_itself", "com.google.Chrome", "Inbox", "Inbox", std::nullopt, std::nullopt}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(GeneralAccessibilityInfoExtractorTest, SafariWebAppsUseTheWebAreaReading)
{
    auto window = app.window();
    window.child("AXScrollArea").child("AXWebArea", {{"AXURL", "https://app.example"}, {"AXTitle", "App"}});
    for (const auto &[bundle, reads] : {std::pair{"com.apple.Safari.WebApp.1234", true}, std::pair{"com.apple.Safari", false}}) {
        auto activity = activityFor(7, QString::fromLatin1(bundle), {window});
        activity->details().setDocumentPath(std::nullopt);
        activity->details().setPathComponents(QStringList{});
        GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
        EXPECT_EQ(activity->details().documentPath().has_value(), reads) << bundle;
        EXPECT_EQ(activity->details().documentTitle().has_value(), reads) << bundle;
    }
}

TEST_F(GeneralAccessibilityInfoExtractorTest, AbsentWindowListChangesNothing)
{
    auto activity = activityFor(7, QStringLiteral("com.apple.Safari.WebApp.1"), {});
    activity->setAccessibilityWindows(std::nullopt);
    sim.resetRequestCounts();
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*activity);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(activity->details(), VantryUI::VQActivityDetails());
}

} // namespace
