#include "SamplingFakes.h"

#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"
#include "Frameworks/VantryUI/StopOngoingActivityNotification.h"
#include "Frameworks/VantryUI/VQActivity.h"
#include "Frameworks/VantryUI/VQActivityDetails.h"

#include <gtest/gtest.h>

using VantryUI::AutomationConsentState;
using VantryUI::VQActivityDetails;

namespace {

TEST(ActivityRecordsTest, TheHelpersRecordKeepsAnEmptyTextAsGiven)
{
    VQActivityDetails details;
    details.setWindowTitle(QString(""));
    details.setDocumentPath(QString(""));
    details.setPathComponents(QStringList());
    EXPECT_EQ(details.windowTitle(), QString(""));
    EXPECT_EQ(details.documentPath(), QString(""));
    EXPECT_EQ(details.pathComponents(), QStringList());
    EXPECT_FALSE(details.documentTitle().has_value());
}

TEST(ActivityRecordsTest, DetailsCompareFieldByFieldWithCanonicalEquivalence)
{
    const QString composed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    struct Case {
        const char *name;
        std::function<void(VQActivityDetails &)> left;
        std::function<void(VQActivityDetails &)> right;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"new records", [](auto &) {}, [](auto &) {}, true},
        {"normalization forms", [&](auto &d) { d.setWindowTitle(composed); }, [&](auto &d) { d.setWindowTitle(decomposed); }, true},
        {"path components in two forms", [&](auto &d) { d.setPathComponents(QStringList{composed}); },
         [&](auto &d) { d.setPathComponents(QStringList{decomposed}); }, true},
        {"absent versus empty list", [](auto &d) { d.setPathComponents(QStringList()); }, [](auto &) {}, false},
        {"absent versus empty title", [](auto &d) { d.setWindowTitle(QString("")); }, [](auto &) {}, false},
        {"different document", [](auto &d) { d.setDocumentPath(QStringLiteral("/a")); },
         [](auto &d) { d.setDocumentPath(QStringLiteral("/b")); }, false},
        {"private flag", [](auto &d) { d.setIsPrivateActivity(true); }, [](auto &) {}, false},
        {"consent state", [](auto &d) { d.setAutomationConsentState(AutomationConsentState::denied); }, [](auto &) {}, false},
        {"no extractor", [](auto &d) { d.setNoInfoExtractorFound(true); }, [](auto &) {}, false},
        {"list lengths",
         [](auto &d) {
             d.setPathComponents(QStringList{"a", "b"});
         },
         [](auto &d) { d.setPathComponents(QStringList{"a"}); }, false},
    };
    for (const auto &c : cases) {
        VQActivityDetails left, right;
        c.left(left);
        c.right(right);
        EXPECT_EQ(left.isEqual(right), c.equal) << c.name;
        EXPECT_EQ(right.isEqual(left), c.equal) << c.name << " (reversed)";
    }
}

TEST(ActivityRecordsTest, TextFormOfDetailsAndActivity)
{
    VQActivityDetails details;
    EXPECT_EQ(details.description(), QStringLiteral("pathComponents: (nil)\ndocumentPath: (nil)\ndocumentTitle: (nil)\n"
                                                    "windowTitle: (nil)\nprivate: false automationConsentState: 0"));
    details.setPathComponents(QStringList{"Inbox", "Re: plans"});
    details.setIsPrivateActivity(true);
    details.setAutomationConsentState(AutomationConsentState::timedOut);
    details.setNoInfoExtractorFound(true);
    EXPECT_EQ(details.description(), QStringLiteral("pathComponents: [\"Inbox\", \"Re: plans\"]\ndocumentPath: (nil)\n"
                                                    "documentTitle: (nil)\nwindowTitle: (nil)\nprivate: true "
                                                    "automationConsentState: 5 noInfoExtractorFound"));

    auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), std::nullopt, 77);
    activity->setIsFullscreen(true);
    EXPECT_TRUE(activity->description().startsWith(QStringLiteral("application: org.example.Writer (77)\npathComponents: (nil)")));
    EXPECT_TRUE(activity->description().endsWith(QStringLiteral("\nfullscreen: true hasFileSheet: false")));
}

TEST(ActivityRecordsTest, ActivitiesAreEqualForOneProcessWithEqualDetails)
{
    auto a = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"), 10);
    auto sameProcessOtherObject = VantryTest::makeActivity(QStringLiteral("org.example.Renamed"), QStringLiteral("Draft"), 10);
    auto otherProcess = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"), 11);
    sameProcessOtherObject->setIsFullscreen(true);
    EXPECT_TRUE(a->isEqual(*sameProcessOtherObject));
    EXPECT_FALSE(a->isEqual(*otherProcess));

    // The activity holds its details by reference: what an extractor writes is in the record.
    auto details = a->sharedDetails();
    a->details().setDocumentTitle(QStringLiteral("Draft.odt"));
    EXPECT_EQ(details->documentTitle(), QStringLiteral("Draft.odt"));
    a->setDetails(nullptr);
    EXPECT_FALSE(a->details().documentTitle().has_value()) << "a replaced null record is an empty one";
}

TEST(ActivityRecordsTest, TimerRequestsTravelAndRejectWrongKinds)
{
    const VantryUI::StartOngoingActivityNotification start(QStringLiteral("Review"), 12, false);
    const auto decoded = VantryUI::StartOngoingActivityNotification::fromUserInfo(start.userInfo());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->title(), QStringLiteral("Review"));
    EXPECT_EQ(decoded->projectID(), 12);
    EXPECT_FALSE(decoded->showEditor());

    EXPECT_FALSE(VantryUI::StartOngoingActivityNotification::fromUserInfo({{"projectID", QStringLiteral("12")}}));
    EXPECT_FALSE(VantryUI::StartOngoingActivityNotification::fromUserInfo({{"title", 5}}));
    EXPECT_FALSE(VantryUI::StartOngoingActivityNotification::fromUserInfo({{"showEditor", QStringLiteral("yes")}}));
    const auto empty = VantryUI::StartOngoingActivityNotification::fromUserInfo({});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->title() || empty->projectID() || empty->showEditor());

    EXPECT_EQ(VantryUI::StopOngoingActivityNotification::fromUserInfo({})->showNotification(), true);
    EXPECT_EQ(VantryUI::StopOngoingActivityNotification::fromUserInfo({{"showNotification", false}})->showNotification(), false);
    EXPECT_FALSE(VantryUI::StopOngoingActivityNotification::fromUserInfo({{"showNotification", 1}}));
}

} // namespace
