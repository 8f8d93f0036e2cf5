#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/ChromeProfileInfoExtractor.h"

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class ChromeProfileInfoExtractorTest : public ExtractorTest {
protected:
    ChromeProfileInfoExtractorTest() : ExtractorTest(QStringLiteral("org.example.browser")) { }
};

struct TitleCase {
    const char *title;
    bool isPrivate;
};

class ChromeProfileInfoExtractorPrivateTest : public ChromeProfileInfoExtractorTest, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(ChromeProfileInfoExtractorPrivateTest, PrivateByTitleEnding)
{
    auto activity = sampleOf({}, QString::fromUtf8(GetParam().title));
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().isPrivateActivity(), GetParam().isPrivate) << GetParam().title;
}

INSTANTIATE_TEST_SUITE_P(Endings, ChromeProfileInfoExtractorPrivateTest,
                         ::testing::Values(TitleCase{"News (Incognito)", true}, TitleCase{"News(Incognito)", false},
                                           TitleCase{"Neuer Tab (anonym)", true}, TitleCase{"News (incognito)", false},
                                           TitleCase{"News - Brave (Private)", true}, TitleCase{"News - Brave (Privat)", true},
                                           TitleCase{"News (Incognito) - x", false}, TitleCase{"", false}));

// A window with the browser's toolbar four groups deep; the avatar button describes profile.
SimulatedElement chromeWindow(const SimulatedElement &app, const std::optional<QString> &profile, int groups = 4,
                              const QStringList &classes = {QStringLiteral("ToolbarButton"), QStringLiteral("AvatarToolbarButton")})
{
    auto window = app.window();
    auto level = window;
    level.child(QStringLiteral("AXButton"));
    for (int i = 0; i < groups; ++i)
        level = level.child(QStringLiteral("AXGroup"));
    auto toolbar = level.child(QStringLiteral("AXToolbar"));
    toolbar.child(QStringLiteral("AXButton"), {{"AXDOMClassList", AXValue::strings({QStringLiteral("BackButton")})}});
    toolbar.child(QStringLiteral("AXButton"), {{"AXDOMClassList", AXValue("AvatarToolbarButton")}});
    auto avatar = toolbar.child(QStringLiteral("AXButton"), {{"AXDOMClassList", AXValue::strings(classes)}});
    if (profile)
        avatar.set("AXDescription", *profile);
    return window;
}

struct ProfileCase {
    const char *name;
    std::optional<QString> title;
    std::optional<QString> profile;
    int groups;
    QStringList classes;
    std::optional<QString> expected;
};

class ChromeProfileInfoExtractorProfileTest : public ChromeProfileInfoExtractorTest, public ::testing::WithParamInterface<ProfileCase> { };

TEST_P(ChromeProfileInfoExtractorProfileTest, AppendsProfileName)
{
    const auto &c = GetParam();
    auto activity = sampleOf({chromeWindow(app, c.profile, c.groups, c.classes)}, c.title);
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), c.expected);
}

const QStringList avatar{QStringLiteral("AvatarToolbarButton")};

INSTANTIATE_TEST_SUITE_P(
    Cases, ChromeProfileInfoExtractorProfileTest,
    ::testing::Values(ProfileCase{"appended", QStringLiteral("News"), QStringLiteral("Work"), 4, avatar,
                                  QStringLiteral("News \u2013 Work")},
                      ProfileCase{"already_ends", QStringLiteral("News \u2013 Work"), QStringLiteral("Work"), 4, avatar,
                                  QStringLiteral("News \u2013 Work")},
                      ProfileCase{"no_title", std::nullopt, QStringLiteral("Work"), 4, avatar, QStringLiteral("Work")},
                      ProfileCase{"empty_title", QString(""), QStringLiteral("Work"), 4, avatar, QStringLiteral("Work")},
                      ProfileCase{"no_avatar_class",
                                  QStringLiteral("News"),
                                  QStringLiteral("Work"),
                                  4,
                                  {QStringLiteral("AvatarToolbarButtonX")},
                                  QStringLiteral("News")},
                      ProfileCase{"empty_description", QStringLiteral("News"), QString(""), 4, avatar, QStringLiteral("News")},
                      ProfileCase{"no_description", QStringLiteral("News"), std::nullopt, 4, avatar, QStringLiteral("News")},
                      ProfileCase{"three_groups_only", QStringLiteral("News"), QStringLiteral("Work"), 3, avatar, QStringLiteral("News")}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ChromeProfileInfoExtractorTest, AppendsEachProfileOnceInWindowOrder)
{
    auto activity = sampleOf(
        {chromeWindow(app, QStringLiteral("Work")), chromeWindow(app, QStringLiteral("Work")), chromeWindow(app, QStringLiteral("Home"))},
        QStringLiteral("News"));
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("News \u2013 Work \u2013 Home"));
}

TEST_F(ChromeProfileInfoExtractorTest, EmptyOrFailingTreeLeavesSampleUnchanged)
{
    auto empty = app.window();
    auto failing = chromeWindow(app, QStringLiteral("Work"));
    failing.failAll(AXError::CannotComplete);
    auto slow = chromeWindow(app, QStringLiteral("Work"));
    slow.timeOut("AXChildren");
    auto activity = sampleOf({empty, failing, slow}, QStringLiteral("News"));
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("News"));

    auto withoutWindows = activityFor(7, bundle, {});
    withoutWindows->setAccessibilityWindows(std::nullopt);
    sim.resetRequestCounts();
    ChromeProfileInfoExtractor::writeDetailsForActivity(*withoutWindows);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(withoutWindows->details().windowTitle(), std::nullopt);
}

} // namespace
