/*
 * Checks five extractors, for Firefox, Safari, Chrome, ChatGPT and ChatGPT Atlas, against
 * simulated accessibility trees instead of running applications. A test builds a window tree,
 * often with a helper such as chromeWindow or safariWindow, wraps it in an activity through the
 * fixture's sample, calls the extractor's writeDetailsForActivity and reads the activity's details
 * back. Parameterised suites pair an input with the details expected from it, while single tests
 * cover caching, request counts and failing reads. Firefox and Safari keep state for the whole
 * process, so the fixture resets both before and after each test.
 */
#include "../SamplingTestSupport.h"

#include "VantryHelper/Sampling/Extractors/ChatGPTAtlasInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/ChatGPTInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/ChromeProfileInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/FirefoxInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/SafariInfoExtractor.h"

#include "Platform/Accessibility/AXError.h"

#include <QDir>
#include <QFile>
#include <QSizeF>
#include <QTemporaryDir>

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;
using Platform::SimulatedWindowServer;

namespace {

// Em dash with a space on each side, the separator that the Safari title tests split on. A plain
// hyphen does not count as one, as the no_separator case shows.
const QString emDash = QStringLiteral(" \u2014 ");

// Shared fixture: one simulated application with process number 7, plus a temporary directory that
// stands in for Safari's string tables. Extractors are called directly, so the made-up bundle
// identifier does not decide which one runs.
class ExtractorsaTest : public SamplingTest {
protected:
    // The base class is set up first, then the state that outlives a single test is cleared. The
    // Safari overrides follow the reset, so nothing the reset clears can undo them.
    void SetUp() override
    {
        SamplingTest::SetUp();
        FirefoxInfoExtractor::resetForTesting();
        SafariInfoExtractor::resetForTesting();
        // No browser tables unless a test writes some.
        SafariInfoExtractor::setStringTablesDirectoryForTesting(tables.path() + QStringLiteral("/"));
        // One known language keeps the results independent of the language settings of the machine
        // that runs the tests. Tests that need other languages replace this list before their
        // first Safari call, because the texts are cached from then on.
        SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{QStringLiteral("en-US")});
    }
    // Runs in the reverse order of SetUp: the extractors drop their cached settings and texts
    // first, so that none of them reaches a later test in the same process.
    void TearDown() override
    {
        FirefoxInfoExtractor::resetForTesting();
        SafariInfoExtractor::resetForTesting();
        SamplingTest::TearDown();
    }

    // Wraps the windows in an activity for process 7, the same number as app, so that what an
    // extractor reads from the application itself, such as its menu bar, comes from the simulated
    // one. Without a title argument the window title is absent, which the extractors treat as a
    // case of its own.
    std::shared_ptr<VantryUI::VQActivity> sample(const QList<Platform::AXElement> &windows,
                                                 const std::optional<QString> &title = std::nullopt)
    {
        auto activity = activityFor(7, bundle, windows);
        activity->details().setWindowTitle(title);
        return activity;
    }

    // Writes a table to <code>.lproj/Localizable.strings below the temporary directory, the layout
    // that the Safari extractor looks up. A second call with the same code replaces the contents,
    // because WriteOnly truncates the file. The file is closed when the function returns, so the
    // bytes are on disk before the test reads them.
    void writeTable(const QString &code, const QByteArray &bytes)
    {
        QDir(tables.path()).mkpath(code + QStringLiteral(".lproj"));
        QFile file(tables.path() + QStringLiteral("/") + code + QStringLiteral(".lproj/Localizable.strings"));
        // A failed assertion here leaves only writeTable; the calling test goes on without the
        // table and will probably fail again further down.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Must stay above app: members are initialised in the order of their declaration, and app is
    // built from this string.
    QString bundle = QStringLiteral("org.example.browser");
    SimulatedElement app = sim.application(7, bundle);
    QTemporaryDir tables;
};

// ---------------- registration ----------------

TEST_F(ExtractorsaTest, RegistersEachIdentifierAndTheExtraOnes)
{
    // The value comes first and the key second. Both extra identifiers are in the preferences
    // before the registration calls, so that those calls can pick them up.
    preferences().set(QStringLiteral("org.example.fox"), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_firefox"));
    preferences().set(QStringLiteral("org.example.surf"), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_safari"));
    FirefoxInfoExtractor::registerBundleIdentifiers();
    SafariInfoExtractor::registerBundleIdentifiers();
    ChatGPTAtlasInfoExtractor::registerBundleIdentifiers();
    ChatGPTInfoExtractor::registerBundleIdentifiers();
    ChromeProfileInfoExtractor::registerBundleIdentifiers();

    // The last row differs from com.apple.Safari only in the case of one letter and belongs to
    // another extractor, so the lookup has to be case-sensitive. The two org.example rows come
    // from the preferences set above, the others from the extractors themselves or from the base
    // registration.
    const std::pair<const char *, const char *> expected[] = {
        {"org.mozilla.firefox", "FirefoxInfoExtractor"},
        {"app.zen-browser.zen", "FirefoxInfoExtractor"},
        {"org.example.fox", "FirefoxInfoExtractor"},
        {"com.apple.Safari", "SafariInfoExtractor"},
        {"com.apple.SafariTechnologyPreview", "SafariInfoExtractor"},
        {"org.example.surf", "SafariInfoExtractor"},
        {"com.openai.atlas", "ChatGPTAtlasInfoExtractor"},
        {"com.openai.chat", "ChatGPTInfoExtractor"},
        {"com.google.Chrome.dev", "ChromeProfileInfoExtractor"},
        {"org.chromium.Chromium", "ChromeProfileInfoExtractor"},
        {"com.apple.safari", "CatalystInfoExtractor"},
    };
    for (const auto &[identifier, className] : expected) {
        const auto extractor = VQInfoExtractor::extractorFor(QString::fromLatin1(identifier));
        // Stops at the first identifier without an extractor, since the next line dereferences the
        // result.
        ASSERT_TRUE(extractor) << identifier;
        EXPECT_EQ(extractor->className, QString::fromLatin1(className)) << identifier;
    }
}

// ---------------- Chrome ----------------

struct TitleCase {
    // UTF-8 text. It is decoded for the activity and printed as it stands when a case fails.
    const char *title;
    bool isPrivate;
};

class ChromePrivateTest : public ExtractorsaTest, public ::testing::WithParamInterface<TitleCase> { };

// The activity has no windows, so the title alone can decide the result.
TEST_P(ChromePrivateTest, PrivateByTitleEnding)
{
    auto activity = sample({}, QString::fromUtf8(GetParam().title));
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().isPrivateActivity(), GetParam().isPrivate) << GetParam().title;
}

// A title is private only when it ends with one of the known bracketed words, in exact case and
// with a space before the bracket. "News (Incognito)" matches, while "News(Incognito)" lacks the
// space, "News (incognito)" has the wrong case and "News (Incognito) - x" has text after it. The
// German and Brave endings show that several words are accepted.
INSTANTIATE_TEST_SUITE_P(Endings, ChromePrivateTest,
                         ::testing::Values(TitleCase{"News (Incognito)", true}, TitleCase{"News(Incognito)", false},
                                           TitleCase{"Neuer Tab (anonym)", true}, TitleCase{"News (incognito)", false},
                                           TitleCase{"News - Brave (Private)", true}, TitleCase{"News - Brave (Privat)", true},
                                           TitleCase{"News (Incognito) - x", false}, TitleCase{"", false}));

// A window with the browser's toolbar four groups deep; the avatar button describes profile.
SimulatedElement chromeWindow(const SimulatedElement &app, const std::optional<QString> &profile, int groups = 4,
                              const QStringList &classes = {QStringLiteral("ToolbarButton"), QStringLiteral("AvatarToolbarButton")})
{
    auto window = app.window();
    // A copy of an element still names the same element, which the helpers here rely on: what is
    // added through level shows up under window. Each pass of the loop moves level one group down,
    // so with groups at 4 the toolbar hangs below the fourth nested group.
    auto level = window;
    // Sits ahead of the first group, so a search that simply followed the first child would not
    // reach the toolbar.
    level.child(QStringLiteral("AXButton"));
    for (int i = 0; i < groups; ++i)
        level = level.child(QStringLiteral("AXGroup"));
    auto toolbar = level.child(QStringLiteral("AXToolbar"));
    // A toolbar button with another class, which has to be passed over.
    toolbar.child(QStringLiteral("AXButton"), {{"AXDOMClassList", AXValue::strings({QStringLiteral("BackButton")})}});
    // Has the right class name, but as a single string instead of a list, and no description. A
    // search that settled on this button would find no profile name and miss the real one after
    // it.
    toolbar.child(QStringLiteral("AXButton"), {{"AXDOMClassList", AXValue("AvatarToolbarButton")}});
    auto avatar = toolbar.child(QStringLiteral("AXButton"), {{"AXDOMClassList", AXValue::strings(classes)}});
    // With no profile the attribute is left out altogether, which is a different input from a
    // description that is present but empty.
    if (profile)
        avatar.set("AXDescription", *profile);
    return window;
}

struct ProfileCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and use only
    // letters, digits and underscores. The same holds for the name field of the other case
    // structs.
    const char *name;
    std::optional<QString> title;
    std::optional<QString> profile;
    int groups;
    QStringList classes;
    // Compared as an optional, so an absent title and an empty one would not count as equal.
    std::optional<QString> expected;
};

class ChromeProfileTest : public ExtractorsaTest, public ::testing::WithParamInterface<ProfileCase> { };

// Covers one window per case; how several windows combine is checked separately in
// ChromeAppendsEachProfileOnceInWindowOrder.
TEST_P(ChromeProfileTest, AppendsProfileName)
{
    const auto &c = GetParam();
    auto activity = sample({chromeWindow(app, c.profile, c.groups, c.classes)}, c.title);
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), c.expected);
}

// Only the one class that matters, without the ToolbarButton that chromeWindow adds by default,
// which shows that the second class is not required.
const QStringList avatar{QStringLiteral("AvatarToolbarButton")};

// "News" with profile "Work" becomes "News – Work", joined by an en dash, and a title that already
// ends that way is left alone. Without any title text the profile name stands by itself, with no
// dash in front. The class has to match as a whole, so AvatarToolbarButtonX is ignored. The depth
// counts too: with three groups instead of four the toolbar is not found and the title stays
// "News".
INSTANTIATE_TEST_SUITE_P(
    Cases, ChromeProfileTest,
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

// Two windows share the profile Work and a third has Home. The name Work is added once and Home
// follows it, so "News" turns into "News – Work – Home" and not into a title with Work twice.
TEST_F(ExtractorsaTest, ChromeAppendsEachProfileOnceInWindowOrder)
{
    auto activity = sample(
        {chromeWindow(app, QStringLiteral("Work")), chromeWindow(app, QStringLiteral("Work")), chromeWindow(app, QStringLiteral("Home"))},
        QStringLiteral("News"));
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("News \u2013 Work \u2013 Home"));
}

// An empty window, one whose reads all fail and one whose child list times out go into a single
// activity. The title has to survive all three, so a failed read may neither clear nor extend it.
TEST_F(ExtractorsaTest, ChromeEmptyOrFailingTreeLeavesSampleUnchanged)
{
    auto empty = app.window();
    auto failing = chromeWindow(app, QStringLiteral("Work"));
    failing.failAll(AXError::CannotComplete);
    auto slow = chromeWindow(app, QStringLiteral("Work"));
    slow.timeOut("AXChildren");
    auto activity = sample({empty, failing, slow}, QStringLiteral("News"));
    ChromeProfileInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("News"));

    auto withoutWindows = activityFor(7, bundle, {});
    // No window list at all, as opposed to an empty one. The extractor then has to return before
    // it asks the accessibility tree for anything, hence the request count of 0.
    withoutWindows->setAccessibilityWindows(std::nullopt);
    // Clears the requests made for the activity above, so that the total covers this call alone.
    sim.resetRequestCounts();
    ChromeProfileInfoExtractor::writeDetailsForActivity(*withoutWindows);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(withoutWindows->details().windowTitle(), std::nullopt);
}

// ---------------- Firefox ----------------

struct FirefoxCase {
    const char *name;
    // Absent means that the preference is never written, so only the built-in endings apply.
    std::optional<QString> suffixSetting;
    std::optional<QString> title;
    bool isPrivate;
};

// Each case depends on the reset in SetUp: Firefox reads the extra suffix once per process, and
// without the reset the first case would settle it for all the later ones.
class FirefoxPrivateTest : public ExtractorsaTest, public ::testing::WithParamInterface<FirefoxCase> { };

// The preference is written before the extractor's first call, because later changes to it are not
// seen.
TEST_P(FirefoxPrivateTest, PrivateByTitleEnding)
{
    const auto &c = GetParam();
    if (c.suffixSetting)
        preferences().set(*c.suffixSetting, QStringLiteral("FirefoxInfoExtractor_extraPrivateBrowsingSuffix"));
    auto activity = sample({app.window()}, c.title);
    FirefoxInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().isPrivateActivity(), c.isPrivate);
}

// Endings are matched in exact case and only at the very end: "Start — private browsing" and
// "Private Browsing — Start" are both not private. The extra suffix adds to the accepted endings
// but still has to be present in the title, so "Accueil" alone stays public while "Accueil —
// Navigation privée" does not. A missing title is never private, whatever the suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirefoxPrivateTest,
    ::testing::Values(FirefoxCase{"words", std::nullopt, QStringLiteral("Start \u2014 Mozilla Firefox Private Browsing"), true},
                      FirefoxCase{"bracketed", std::nullopt, QStringLiteral("Start (Private Browsing)"), true},
                      FirefoxCase{"german", std::nullopt, QStringLiteral("Start \u2014 Privater Modus"), true},
                      FirefoxCase{"lower_case", std::nullopt, QStringLiteral("Start \u2014 private browsing"), false},
                      FirefoxCase{"in_the_middle", std::nullopt, QStringLiteral("Private Browsing \u2014 Start"), false},
                      FirefoxCase{"no_title", std::nullopt, std::nullopt, false},
                      FirefoxCase{"extra_suffix", QStringLiteral("Navigation privée"), QStringLiteral("Accueil \u2014 Navigation privée"),
                                  true},
                      FirefoxCase{"extra_suffix_other_title", QStringLiteral("Navigation privée"), QStringLiteral("Accueil"), false},
                      FirefoxCase{"empty_suffix_marks_every_title", QString(""), QStringLiteral("Accueil"), true},
                      FirefoxCase{"empty_suffix_no_title", QString(""), std::nullopt, false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A private window does not stop the page from being read: its title and address are recorded
// beside the private flag. A caller that must not keep them has to look at the flag itself.
TEST_F(ExtractorsaTest, FirefoxReadsThePageEvenWhenPrivateAndSwitchesOnTheFullTree)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    // Starts switched off and is marked settable, so the 1 read at the end can only come from the
    // extractor having turned it on.
    app.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface");
    auto window = app.window();
    // The page lies in a web area inside a scroll area, and its address is given as a URL value,
    // which has to come out as a plain string.
    window.child(QStringLiteral("AXScrollArea"))
        .child(QStringLiteral("AXWebArea"), {{"AXTitle", "Example Domain"}, {"AXURL", QUrl("https://example.com/")}});
    auto activity = sample({window}, QStringLiteral("Example Domain \u2014 Private Browsing"));
    FirefoxInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_TRUE(activity->details().isPrivateActivity());
    EXPECT_EQ(activity->details().documentTitle(), QStringLiteral("Example Domain"));
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://example.com/"));
    EXPECT_EQ(app.value("AXEnhancedUserInterface").toNumber(), 1);
}

// The first call stores the suffix "Privé". Changing the preference to "Other" afterwards has no
// effect, so "B Other" is not private. Outside the tests this means that a changed setting takes
// effect only after a restart.
TEST_F(ExtractorsaTest, FirefoxReadsItsSettingOncePerProcess)
{
    preferences().set(QStringLiteral("Privé"), QStringLiteral("FirefoxInfoExtractor_extraPrivateBrowsingSuffix"));
    auto first = sample({}, QStringLiteral("A Privé"));
    FirefoxInfoExtractor::writeDetailsForActivity(*first);
    preferences().set(QStringLiteral("Other"), QStringLiteral("FirefoxInfoExtractor_extraPrivateBrowsingSuffix"));
    auto second = sample({}, QStringLiteral("B Other"));
    FirefoxInfoExtractor::writeDetailsForActivity(*second);
    EXPECT_TRUE(first->details().isPrivateActivity());
    EXPECT_FALSE(second->details().isPrivateActivity());
}

// Runs no window, an empty window and a failing window through separate activities, so that a
// wrong write can be pinned to one of them. An unread page leaves title and address absent rather
// than empty.
TEST_F(ExtractorsaTest, FirefoxEmptyOrFailingTreeLeavesSampleUnchanged)
{
    auto failing = app.window();
    failing.failAll(AXError::CannotComplete);
    for (const auto &windows :
         {QList<Platform::AXElement>{}, QList<Platform::AXElement>{app.window()}, QList<Platform::AXElement>{failing}}) {
        auto activity = sample(windows, QStringLiteral("Start"));
        FirefoxInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Start"));
        EXPECT_EQ(activity->details().documentPath(), std::nullopt);
        EXPECT_EQ(activity->details().documentTitle(), std::nullopt);
        EXPECT_FALSE(activity->details().isPrivateActivity());
    }
}

// ---------------- ChatGPT ----------------

// The chat window's fixed shape: a split view whose last pane holds a scroll area (library
// button or conversation list), a toolbar with the title item, and the sidebar's list path.
struct ChatShape {
    // Description of a button placed ahead of the conversation list in the last pane. When it is
    // present, it alone makes up the path. The fields of this struct are set by designated
    // initialisers, which must follow the order of declaration, so moving a field breaks the cases
    // below.
    std::optional<QString> libraryButton = std::nullopt;
    // Leaves the conversation list without rows, which the extractor takes to be a new chat.
    bool emptyList = false;
    // Puts a splitter ahead of both panes, so the sidebar is no longer the first child of the
    // split view.
    bool splitterFirst = false;
    // Description of the title item. Without it the window gets no toolbar, and toolbarButton and
    // toolbarWidth have no effect.
    std::optional<QString> toolbarItem = std::nullopt;
    std::optional<QString> toolbarButton = std::nullopt;
    // Width of the title item. An item must be wider than 50 to count, so the default of 200
    // passes clearly.
    double toolbarWidth = 200;
    std::optional<QString> listButton = std::nullopt;
};

// Builds the parts in the order in which they appear as children: an optional splitter, the
// sidebar, the content pane and lastly the toolbar beside the outer group. The extractor finds its
// way partly by position, so changing the order in which children are added changes what the cases
// check.
SimulatedElement chatWindow(const SimulatedElement &app, const ChatShape &shape)
{
    auto window = app.window();
    auto split = window.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXSplitGroup"));
    if (shape.splitterFirst)
        split.child(QStringLiteral("AXSplitter"));
    auto sidebar = split.child(QStringLiteral("AXGroup"));
    if (shape.listButton) {
        // The name sits on a fixed path: the second row of the list, the third group in that row,
        // one more group and then the button. The empty groups added on the way hold those
        // positions, and dropping one would lead the walk to the wrong element.
        auto rows = sidebar.child(QStringLiteral("AXScrollArea")).child(QStringLiteral("AXList"));
        rows.child(QStringLiteral("AXGroup"));
        auto row = rows.child(QStringLiteral("AXGroup"));
        row.child(QStringLiteral("AXGroup"));
        row.child(QStringLiteral("AXGroup"));
        row.child(QStringLiteral("AXGroup"))
            .child(QStringLiteral("AXGroup"))
            .child(QStringLiteral("AXButton"), {{"AXDescription", *shape.listButton}});
    }
    auto area = split.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXScrollArea"));
    if (shape.libraryButton)
        area.child(QStringLiteral("AXButton"), {{"AXDescription", *shape.libraryButton}});
    // One empty group is enough to make the list count as filled, so the case is not read as a new
    // chat.
    if (shape.emptyList)
        area.child(QStringLiteral("AXList"));
    else
        area.child(QStringLiteral("AXList")).child(QStringLiteral("AXGroup"));
    if (shape.toolbarItem) {
        auto toolbar = window.child(QStringLiteral("AXToolbar"));
        // Has a description as well, but is only 30 wide, so the width limit keeps "Sidebar" from
        // being taken for the title.
        toolbar.child(QStringLiteral("AXButton"), {{"AXSize", QSizeF(30, 20)}, {"AXDescription", "Sidebar"}});
        auto item = toolbar.child(QStringLiteral("AXGroup"),
                                  {{"AXSize", QSizeF(shape.toolbarWidth, 20)}, {"AXDescription", *shape.toolbarItem}});
        if (shape.toolbarButton)
            item.child(QStringLiteral("AXButton"), {{"AXDescription", *shape.toolbarButton}});
    }
    return window;
}

struct ChatCase {
    const char *name;
    ChatShape shape;
    // Absent when nothing may be written, which is not the same as a list with no components.
    std::optional<QStringList> expected;
};

class ChatGPTTest : public ExtractorsaTest, public ::testing::WithParamInterface<ChatCase> { };

// The window title is checked as well, because this extractor reports through the path components
// and must leave the title alone.
TEST_P(ChatGPTTest, PathComponents)
{
    auto activity = sample({chatWindow(app, GetParam().shape)}, QStringLiteral("ChatGPT"));
    ChatGPTInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().pathComponents(), GetParam().expected);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("ChatGPT"));
}

const auto work = QStringLiteral("Work");

// For the item "Work" with the button "Work, Weekly plan" the leading "Work, " is cut off and the
// path is "Weekly plan", "Work", so the chat comes first. When the button only repeats the
// project, the order turns round: "Work" comes first, followed by "New Chat" for an empty list or
// by the sidebar name "Planning". A splitter in front closes the sidebar route, so "Planning" is
// not read there. A width of 50 is refused and 51 accepted. An item naming ChatGPT itself
// contributes nothing, not even its button.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatGPTTest,
    ::testing::Values(ChatCase{"library", {.libraryButton = QStringLiteral("Library")}, QStringList{QStringLiteral("Library")}},
                      ChatCase{"library_empty_description", {.libraryButton = QString("")}, QStringList{QString()}},
                      ChatCase{"project_and_chat",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Work, Weekly plan")},
                               QStringList{QStringLiteral("Weekly plan"), work}},
                      ChatCase{"chat_without_project_prefix",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan")},
                               QStringList{QStringLiteral("Weekly plan"), work}},
                      ChatCase{"model_name_contributes_nothing",
                               {.toolbarItem = QStringLiteral("ChatGPT 4o"), .toolbarButton = QStringLiteral("Weekly plan")},
                               std::nullopt},
                      ChatCase{"item_exactly_50_wide",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan"), .toolbarWidth = 50},
                               std::nullopt},
                      ChatCase{"item_51_wide",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan"), .toolbarWidth = 51},
                               QStringList{QStringLiteral("Weekly plan"), work}},
                      ChatCase{"new_chat_in_project",
                               {.emptyList = true, .toolbarItem = work, .toolbarButton = work},
                               QStringList{work, QStringLiteral("New Chat")}},
                      ChatCase{"new_chat", {.emptyList = true}, QStringList{QStringLiteral("New Chat")}},
                      ChatCase{
                          "splitter_with_project", {.splitterFirst = true, .toolbarItem = work, .toolbarButton = work}, QStringList{work}},
                      ChatCase{"splitter_alone", {.splitterFirst = true, .listButton = QStringLiteral("Planning")}, std::nullopt},
                      ChatCase{"list_path",
                               {.toolbarItem = work, .toolbarButton = work, .listButton = QStringLiteral("Planning")},
                               QStringList{work, QStringLiteral("Planning")}},
                      ChatCase{"list_path_empty_description", {.listButton = QString("")}, std::nullopt},
                      ChatCase{"nothing", {}, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The first window offers nothing and the second has a library button that would give a path. No
// request may reach the second one, so the extractor does not fall back to later windows.
TEST_F(ExtractorsaTest, ChatGPTReadsOnlyTheFirstWindow)
{
    auto first = app.window();
    auto second = chatWindow(app, {.libraryButton = QStringLiteral("Library")});
    auto activity = sample({first, second});
    sim.resetRequestCounts();
    ChatGPTInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().pathComponents(), std::nullopt);
    EXPECT_EQ(second.requestCount(), 0);
}

// Both the failing and the slow tree would give a path if they could be read, so an absent result
// shows that the failure itself ends the walk without a partial path.
TEST_F(ExtractorsaTest, ChatGPTEmptyOrFailingTreeWritesNothing)
{
    auto failing = chatWindow(app, {.libraryButton = QStringLiteral("Library")});
    failing.failAll(AXError::CannotComplete);
    auto slow = chatWindow(app, {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan")});
    slow.timeOut("AXChildren");
    for (const auto &windows : {QList<Platform::AXElement>{}, QList<Platform::AXElement>{app.window()}, QList<Platform::AXElement>{failing},
                                QList<Platform::AXElement>{slow}}) {
        auto activity = sample(windows);
        ChatGPTInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().pathComponents(), std::nullopt);
    }
}

// ---------------- ChatGPT Atlas ----------------

struct PageShape {
    // The cases fill this struct by position, as in {title, url, false}, so the order of the
    // fields is part of how they are written.
    std::optional<QString> title = std::nullopt;
    // Held as a raw accessibility value because an address may arrive either as a string or as a
    // URL.
    std::optional<AXValue> url = std::nullopt;
    // When false, the outer web area is a dead end and the title and address above are not put
    // into the tree.
    bool outerHasChildren = true;
    // When false, the window ends at its groups, again without title or address.
    bool groupHasWebArea = true;
};

// Builds a window, a group, its last subgroup, an outer web area, a group and an inner web area.
// Title and address are not on either web area but on a separate page element, which is reached
// only as the parent named by the inner area's child.
SimulatedElement atlasWindow(const SimulatedElement &app, const PageShape &shape)
{
    auto window = app.window();
    auto group = window.child(QStringLiteral("AXGroup"));
    group.child(QStringLiteral("AXGroup"));
    // The page hangs off the last group, which is neither the first nor the last child: an empty
    // group stands before it and a button after it.
    auto last = group.child(QStringLiteral("AXGroup"));
    group.child(QStringLiteral("AXButton"));
    if (!shape.groupHasWebArea)
        return window;
    auto outer = last.child(QStringLiteral("AXWebArea"));
    if (!shape.outerHasChildren)
        return window;
    auto inner = outer.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXWebArea"));
    // Made with element and not child, so it is missing from the inner area's children. The
    // AXParent set below is the only link to it.
    auto page = inner.element(QStringLiteral("AXGroup"));
    if (shape.title)
        page.set("AXTitle", *shape.title);
    if (shape.url)
        page.set("AXURL", *shape.url);
    inner.child(QStringLiteral("AXGroup")).set("AXParent", page);
    return window;
}

// The window server's list of running applications and the accessibility simulation are filled
// separately. Process 7 is entered in the list here, under the identifier of the browser.
class AtlasTest : public ExtractorsaTest {
protected:
    void SetUp() override
    {
        ExtractorsaTest::SetUp();
        windowServer.addApplication(SimulatedWindowServer::application(7, QStringLiteral("com.openai.atlas"), QStringLiteral("Atlas")));
    }
    // Starts the second process that the extractor looks for. It has to be entered both in the
    // window server and in the simulation, with the same number 9: the first makes it count as
    // running, the second gives it attributes to read and set. Without a value the attribute is
    // still settable but answers nothing when read.
    SimulatedElement runCompanion(const std::optional<AXValue> &enhanced)
    {
        const QString identifier = ChatGPTAtlasInfoExtractor::companionBundleIdentifier();
        windowServer.addApplication(SimulatedWindowServer::application(9, identifier, QStringLiteral("Companion")));
        auto companion = sim.application(9, identifier);
        companion.setSettable("AXEnhancedUserInterface");
        if (enhanced)
            companion.set("AXEnhancedUserInterface", *enhanced);
        return companion;
    }
};

// Checks the literal identifier. runCompanion asks the extractor for it, so the other tests would
// follow a changed value without noticing.
TEST_F(AtlasTest, CompanionIdentifierIsAPlainIdentifier)
{
    EXPECT_EQ(ChatGPTAtlasInfoExtractor::companionBundleIdentifier(), QStringLiteral("com.openai.atlas.web"));
}

struct CompanionCase {
    const char *name;
    std::optional<AXValue> enhanced;
    // Requests for this one attribute in a single call, not the sum of both calls.
    int expectedRequests;
    bool enhancedAfterwards;
};

class AtlasCompanionTest : public AtlasTest, public ::testing::WithParamInterface<CompanionCase> { };

// Runs the extractor twice from the same starting value and expects the same count both times, so
// the companion is checked again on every call and not remembered as done. The page address is
// checked each time too, since preparing the companion must not keep the window from being read,
// even when the attribute cannot be set.
TEST_P(AtlasCompanionTest, SwitchesOnTheCompanionsEnhancedInterface)
{
    const auto &c = GetParam();
    auto companion = runCompanion(c.enhanced);
    for (int call = 0; call < 2; ++call) {
        // Puts the starting value back, since the first call may have switched it on. The counts
        // are reset after this, so that they cover the extractor's own requests.
        if (c.enhanced)
            companion.set("AXEnhancedUserInterface", *c.enhanced);
        sim.resetRequestCounts();
        auto activity = sample({atlasWindow(app, {QStringLiteral("Example"), AXValue("https://example.com/")})});
        ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(companion.requestCount("AXEnhancedUserInterface"), c.expectedRequests) << call;
        EXPECT_EQ(companion.value("AXEnhancedUserInterface").toNumber() == 1, c.enhancedAfterwards) << call;
        EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://example.com/"));
    }
}

// An attribute that is already on costs a single request and is not written again. One that is off
// takes three requests and ends up on.
INSTANTIATE_TEST_SUITE_P(Cases, AtlasCompanionTest,
                         ::testing::Values(CompanionCase{"already_on", AXValue(true), 1, true},
                                           CompanionCase{"off", AXValue(false), 3, true},
                                           // The read answers nothing, so nothing can be set.
                                           CompanionCase{"missing", std::nullopt, 2, false}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// With no companion in the list of running applications the page is still read, and no
// application, the browser included, is asked for the attribute.
TEST_F(AtlasTest, CompanionNotRunningSetsNothingAndTheWalkRuns)
{
    auto activity = sample({atlasWindow(app, {QStringLiteral("Example"), AXValue("https://example.com/")})});
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), QStringLiteral("Example"));
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://example.com/"));
    for (const auto &application : sim.applications())
        EXPECT_EQ(application.requestCount("AXEnhancedUserInterface"), 0);
}

struct AtlasCase {
    const char *name;
    QList<PageShape> windows;
    std::optional<QString> title;
    std::optional<QString> path;
};

// Windows are built in the order of the case's list, which matters because the walk goes through
// them in that order.
class AtlasWalkTest : public AtlasTest, public ::testing::WithParamInterface<AtlasCase> { };

TEST_P(AtlasWalkTest, PageTitleAndAddress)
{
    QList<Platform::AXElement> windows;
    for (const auto &shape : GetParam().windows)
        windows.append(atlasWindow(app, shape));
    auto activity = sample(windows, QStringLiteral("Window"));
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), GetParam().title);
    EXPECT_EQ(activity->details().documentPath(), GetParam().path);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Window"));
}

// The query part is there to show that the address is kept whole.
const auto example = QStringLiteral("https://example.com/a?b=c");

// The walk goes on until a window gives an address. In second_window_completes the first window
// has only the title "First", so the second is read too, and its title replaces the first one. If
// no window has an address, the title already found stays. Windows whose outer area is empty or
// whose group has no web area are skipped, title and all, so "B" is reported. A string and a URL
// value give the same path.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasWalkTest,
    ::testing::Values(AtlasCase{"single", {{QStringLiteral("Example"), AXValue(example)}}, QStringLiteral("Example"), example},
                      AtlasCase{"url_value", {{QStringLiteral("Example"), AXValue(QUrl(example))}}, QStringLiteral("Example"), example},
                      AtlasCase{"second_window_completes",
                                {{QStringLiteral("First"), std::nullopt}, {QStringLiteral("Second"), AXValue("https://two.example/")}},
                                QStringLiteral("Second"),
                                QStringLiteral("https://two.example/")},
                      AtlasCase{
                          "title_without_address_stays", {{QStringLiteral("First"), std::nullopt}}, QStringLiteral("First"), std::nullopt},
                      AtlasCase{"empty_title", {{QString(""), AXValue(example)}}, std::nullopt, example},
                      AtlasCase{"empty_address", {{QStringLiteral("Example"), AXValue("")}}, QStringLiteral("Example"), std::nullopt},
                      AtlasCase{"outer_without_children_skipped",
                                {{QStringLiteral("A"), AXValue("https://a/"), false}, {QStringLiteral("B"), AXValue("https://b/")}},
                                QStringLiteral("B"),
                                QStringLiteral("https://b/")},
                      AtlasCase{"group_without_web_area_skipped",
                                {{QStringLiteral("A"), AXValue("https://a/"), true, false}, {QStringLiteral("B"), AXValue("https://b/")}},
                                QStringLiteral("B"),
                                QStringLiteral("https://b/")}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Once the first window has given an address the second must not be asked for anything, which the
// count of 0 confirms. Safari behaves differently and lets later windows overwrite the path.
TEST_F(AtlasTest, StopsAtTheFirstWindowWithAnAddress)
{
    auto first = atlasWindow(app, {QStringLiteral("A"), AXValue("https://a/")});
    auto second = atlasWindow(app, {QStringLiteral("B"), AXValue("https://b/")});
    auto activity = sample({first, second});
    sim.resetRequestCounts();
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://a/"));
    EXPECT_EQ(second.requestCount(), 0);
}

// Tells three inputs apart. An empty window list still prepares the companion, so all requests go
// to it. An absent list returns before even that, with no request at all. Unreadable windows leave
// both title and address absent.
TEST_F(AtlasTest, EmptyListOnlyPreparesTheCompanionAndFailingReadsWriteNothing)
{
    auto companion = runCompanion(AXValue(false));
    auto empty = activityFor(7, bundle, {});
    sim.resetRequestCounts();
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*empty);
    // Equal totals mean that no other application was asked for anything. The next check rules out
    // that both are simply 0.
    EXPECT_EQ(sim.totalRequestCount(), companion.requestCount());
    EXPECT_GT(companion.requestCount(), 0);

    auto absent = activityFor(7, bundle, {});
    absent->setAccessibilityWindows(std::nullopt);
    sim.resetRequestCounts();
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_EQ(sim.totalRequestCount(), 0);

    auto failing = atlasWindow(app, {QStringLiteral("A"), AXValue("https://a/")});
    failing.failAll(AXError::CannotComplete);
    auto slow = atlasWindow(app, {QStringLiteral("B"), AXValue("https://b/")});
    slow.timeOut("AXChildren");
    auto activity = sample({app.window(), failing, slow});
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), std::nullopt);
    EXPECT_EQ(activity->details().documentPath(), std::nullopt);
}

// ---------------- Safari ----------------

// A binary property list of {"Private Browsing": "Navegação privada", "in a private window":
// "numa janela privada", "other": 1}.
const QByteArray binaryTable = QByteArray::fromRawData(
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd3\x01\x02\x03\x04\x05\x06\x5f\x10\x10\x50\x72\x69\x76\x61\x74\x65\x20\x42"
    "\x72\x6f\x77\x73\x69\x6e\x67\x5f\x10\x13\x69\x6e\x20\x61\x20\x70\x72\x69\x76\x61\x74\x65\x20\x77\x69\x6e\x64"
    "\x6f\x77\x55\x6f\x74\x68\x65\x72\x6f\x10\x11\x00\x4e\x00\x61\x00\x76\x00\x65\x00\x67\x00\x61\x00\xe7\x00\xe3"
    "\x00\x6f\x00\x20\x00\x70\x00\x72\x00\x69\x00\x76\x00\x61\x00\x64\x00\x61\x5f\x10\x13\x6e\x75\x6d\x61\x20\x6a"
    "\x61\x6e\x65\x6c\x61\x20\x70\x72\x69\x76\x61\x64\x61\x10\x01\x08\x0f\x22\x38\x3e\x63\x79\x00\x00\x00\x00\x00"
    "\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x7b",
    162);

// Text format with both kinds of comment, escaped quotes inside a value and a character written as
// a \U escape. The key "Other" has nothing to do with private windows and must not turn up among
// the private texts.
const QByteArray textTable = QByteArrayLiteral("/* Title of a private window */\n"
                                               "\"Private Browsing\" = \"Privates Surfen\";\n"
                                               "// a line comment\n"
                                               "\"in a private window\" = \"in einem \\\"privaten\\\" Fenster\";\n"
                                               "\"Other\" = \"Anderes\\U00e4\";\n");

// XML format. The integer under "count" is dropped when the table is read, because only string
// values are kept.
const QByteArray xmlTable = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
    "<key>Private Browsing</key><string>Private Browsing</string>"
    "<key>count</key><integer>3</integer>"
    "<key>smart search field in a private window</key><string>Smart Search Field in a Private Window</string>"
    "</dict></plist>");

struct TableCase {
    const char *name;
    QByteArray bytes;
    // Absent for a file that is rejected. An empty table is a valid result and means something
    // else.
    std::optional<QHash<QString, QString>> expected;
};

class SafariTableTest : public ExtractorsaTest, public ::testing::WithParamInterface<TableCase> { };

// The table is read directly by path, so neither the preferred languages nor the cached texts play
// a part.
TEST_P(SafariTableTest, ReadsEachFormatAndRejectsMalformedFiles)
{
    writeTable(QStringLiteral("xx"), GetParam().bytes);
    const auto table = SafariInfoExtractor::readStringTable(tables.path() + QStringLiteral("/xx.lproj/Localizable.strings"));
    EXPECT_EQ(table, GetParam().expected);
}

using Table = QHash<QString, QString>;

// The UTF-16 case puts a byte order mark before ten characters, which make 20 bytes; the mark FF
// FE fits the literal only on a little-endian machine. Malformed files are rejected as a whole,
// with no entries kept from the readable part. The binary table is 162 bytes long: one case cuts
// it at 120, another keeps 130 bytes and replaces the final 32, which hold the trailer of the
// format, so the length is right but the offsets are not. An empty file gives an empty table and
// not a failure.
INSTANTIATE_TEST_SUITE_P(
    Formats, SafariTableTest,
    ::testing::Values(TableCase{"text", textTable,
                                Table{{"Private Browsing", "Privates Surfen"},
                                      {"in a private window", "in einem \"privaten\" Fenster"},
                                      {"Other", QStringLiteral("Anderes\u00e4")}}},
                      TableCase{"text_utf16", QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(u"\"a\" = \"b\";"), 20),
                                Table{{"a", "b"}}},
                      TableCase{"xml", xmlTable,
                                Table{{"Private Browsing", "Private Browsing"},
                                      {"smart search field in a private window", "Smart Search Field in a Private Window"}}},
                      TableCase{"binary", binaryTable,
                                Table{{"Private Browsing", QStringLiteral("Navega\u00e7\u00e3o privada")},
                                      {"in a private window", "numa janela privada"}}},
                      TableCase{"text_missing_value", QByteArrayLiteral("\"a\" = ;"), std::nullopt},
                      TableCase{"text_unterminated", QByteArrayLiteral("\"a\" = \"b"), std::nullopt},
                      TableCase{"text_missing_semicolon", QByteArrayLiteral("\"a\" = \"b\""), std::nullopt},
                      TableCase{"xml_broken", xmlTable.left(xmlTable.size() / 2), std::nullopt},
                      TableCase{"binary_truncated", binaryTable.left(120), std::nullopt},
                      TableCase{"binary_offsets_out_of_range", binaryTable.left(130) + QByteArray(32, '\xff'), std::nullopt},
                      TableCase{"invalid_utf8", QByteArray("\"a\" = \"\xff\xfe\x80\";"), std::nullopt},
                      TableCase{"empty", QByteArray(), Table{}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A missing file gives no table, unlike an empty file, which gives an empty one. The directory is
// returned with its trailing slash, just as the fixture set it.
TEST_F(ExtractorsaTest, SafariMissingTableReadsAsNothing)
{
    EXPECT_EQ(SafariInfoExtractor::readStringTable(tables.path() + QStringLiteral("/none.lproj/Localizable.strings")), std::nullopt);
    EXPECT_EQ(SafariInfoExtractor::stringTablesDirectory(), tables.path() + QStringLiteral("/"));
}

TEST_F(ExtractorsaTest, SafariPrivateTextsComeFromTheTablesOfEachPreferredLanguage)
{
    writeTable(QStringLiteral("de"), textTable);
    writeTable(QStringLiteral("en"), xmlTable);
    writeTable(QStringLiteral("pt"), binaryTable);
    // "de-DE" leads to the table de, while "en-US" and "en_GB" both lead to en, whose texts still
    // appear once. "xx-YY" has no table and "../de" is not a plain language code, so neither adds
    // anything. The table pt exists but is not asked for.
    SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{
        QStringLiteral("de-DE"), QStringLiteral("xx-YY"), QStringLiteral("en-US"), QStringLiteral("en_GB"), QStringLiteral("../de")});
    // Texts are stored in lower case and only for the keys about private windows, so "Anderes" is
    // missing. They are sorted here because the check is about which texts are found and not about
    // their order.
    auto texts = SafariInfoExtractor::localizedPrivateWindowTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("in einem \"privaten\" fenster"), QStringLiteral("private browsing"),
                                  QStringLiteral("privates surfen"), QStringLiteral("smart search field in a private window")}));
    // The general marker "priv" stands last in the list, after the longer texts.
    EXPECT_EQ(SafariInfoExtractor::privateWindowMarkers().last(), QStringLiteral("priv"));

    // Titles are compared without regard to case, but only with the localised texts. "Navegação
    // privada" contains "priv" and is still not private, since Portuguese is not a preferred
    // language here. So the short marker does not apply to window titles.
    for (const auto &[title, isPrivate] :
         {std::pair{"Start \u2014 PRIVATES SURFEN", true}, std::pair{"Start \u2014 Private browsing", true},
          std::pair{"Start \u2014 Navegação privada", false}}) {
        auto activity = sample({}, QString::fromUtf8(title));
        SafariInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().isPrivateActivity(), isPrivate) << title;
    }
}

// The first call fixes the texts. Replacing the table on disk afterwards changes nothing until the
// state is reset.
TEST_F(ExtractorsaTest, SafariTextsAreBuiltOncePerProcess)
{
    writeTable(QStringLiteral("en"), xmlTable);
    const auto before = SafariInfoExtractor::localizedPrivateWindowTexts();
    writeTable(QStringLiteral("en"), textTable);
    EXPECT_EQ(SafariInfoExtractor::localizedPrivateWindowTexts(), before);
}

// The only preferred language has no table, and the English texts are used in its place, so
// private windows can still be recognised by their titles.
TEST_F(ExtractorsaTest, SafariWithoutTablesUsesTheEnglishTexts)
{
    SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{QStringLiteral("xx")});
    auto texts = SafariInfoExtractor::localizedPrivateWindowTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("private browsing")));
    EXPECT_TRUE(texts.contains(QStringLiteral("in a private window")));
}

// Safari's menu bar with the History menu, whose first item shows history.
void addHistoryMenu(const SimulatedElement &app, const QString &showHistoryTitle, const QString &identifier = QStringLiteral("ShowHistory"))
{
    auto menuBar = app.element(QStringLiteral("AXMenuBar"));
    app.set("AXMenuBar", menuBar);
    // A decoy: an item with the right identifier but in another menu, titled "Work". If it were
    // taken for the history item, the not_named case would move "Work" to the end and fail.
    menuBar.child(QStringLiteral("AXMenuBarItem"), {{"AXTitle", "File"}})
        .child(QStringLiteral("AXMenu"), {{"AXIdentifier", "FileMenu"}})
        .child(QStringLiteral("AXMenuItem"), {{"AXIdentifier", "ShowHistory"}, {"AXTitle", "Work"}});
    // An entry without title or menu, which the search must step over on its way to the History
    // menu.
    menuBar.child(QStringLiteral("AXMenuBarItem"));
    menuBar.child(QStringLiteral("AXMenuBarItem"), {{"AXTitle", "History"}})
        .child(QStringLiteral("AXMenu"), {{"AXIdentifier", "SafariHistoryMenu"}})
        .child(QStringLiteral("AXMenuItem"), {{"AXIdentifier", identifier}, {"AXTitle", showHistoryTitle}});
}

struct LeadingCase {
    const char *name;
    QString title;
    QString historyTitle;
    QString identifier;
    QString expected;
};

class SafariLeadingPartTest : public ExtractorsaTest, public ::testing::WithParamInterface<LeadingCase> { };

// The title changes only when the history item's own title names the leading part, so both the
// menu bar of the application and the window title take part in the result.
TEST_P(SafariLeadingPartTest, MovesTheNamedLeadingPartToTheEnd)
{
    const auto &c = GetParam();
    addHistoryMenu(app, c.historyTitle, c.identifier);
    auto activity = sample({app.window()}, c.title);
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), c.expected);
}

// With "Show All Work History" the title "Work — Example Domain" becomes "Example Domain — Work".
// Only the first part moves: "A — B — C" becomes "B — C — A". The title stays as it is when the
// menu does not name the part, when a hyphen stands in place of the em dash, or when the first
// item is not the ShowHistory one.
INSTANTIATE_TEST_SUITE_P(Cases, SafariLeadingPartTest,
                         ::testing::Values(LeadingCase{"named", "Work" + emDash + "Example Domain", "Show All Work History", "ShowHistory",
                                                       "Example Domain" + emDash + "Work"},
                                           LeadingCase{"three_parts", "A" + emDash + "B" + emDash + "C", "Show A History", "ShowHistory",
                                                       "B" + emDash + "C" + emDash + "A"},
                                           LeadingCase{"not_named", "Work" + emDash + "Example Domain", "Show All History", "ShowHistory",
                                                       "Work" + emDash + "Example Domain"},
                                           LeadingCase{"no_separator", "Work - Example Domain", "Show All Work - Example Domain History",
                                                       "ShowHistory", "Work - Example Domain"},
                                           LeadingCase{"other_first_item", "Work" + emDash + "Example Domain", "Show All Work History",
                                                       "Back", "Work" + emDash + "Example Domain"}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// Tries the same activity twice, first with no menu bar and then with one whose read times out.
// One check at the end is enough, because a part moved by the first call would not be moved back
// by the second.
TEST_F(ExtractorsaTest, SafariLeadingPartNeedsTheMenuBar)
{
    auto window = app.window();
    auto activity = sample({window}, "Work" + emDash + "Example Domain");
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    addHistoryMenu(app, QStringLiteral("Show Work History"));
    app.timeOut("AXMenuBar");
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), "Work" + emDash + "Example Domain");
}

// A browser window whose toolbar holds the address field in a group.
struct ToolbarShape {
    // Decides how the field is built. AXStaticText leaves out the field and puts the text straight
    // into the group; any other role creates a field with that role.
    QString fieldRole = QStringLiteral("AXTextField");
    // The field's own value, which may be a search term or a shortened address.
    std::optional<QString> fieldValue = std::nullopt;
    // Text inside the field, held by a child of it.
    std::optional<QString> shownText = std::nullopt;
    // Present by default with neutral wording, so cases about private windows have to replace it.
    std::optional<QString> roleDescription = QStringLiteral("smart search field");
    std::optional<QString> fieldTitle = std::nullopt;
    bool fullScreen = false;
};

// Adds decoys before each target: an empty group ahead of the toolbar, and a plain button and a
// group with a Back button ahead of the group with the field. The address must therefore be found
// by what the elements contain and not by taking the first one.
SimulatedElement safariWindow(const SimulatedElement &app, const ToolbarShape &shape)
{
    auto window = app.window();
    auto container = window;
    // In full screen the container with the toolbar is not an ordinary child of the window. It is
    // listed only under AXChildrenInNavigationOrder, behind a button, so the extractor has to take
    // that route.
    if (shape.fullScreen) {
        window.set("AXFullScreen", true);
        container = window.element(QStringLiteral("AXGroup"));
        window.set("AXChildrenInNavigationOrder", AXValue::elements({window.element(QStringLiteral("AXButton")), container}));
    }
    container.child(QStringLiteral("AXGroup"));
    auto toolbar = container.child(QStringLiteral("AXToolbar"));
    toolbar.child(QStringLiteral("AXButton"));
    toolbar.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXButton"), {{"AXTitle", "Back"}});
    auto group = toolbar.child(QStringLiteral("AXGroup"));
    if (shape.fieldRole == QStringLiteral("AXStaticText")) {
        // Only the text is in the toolbar: its parent is the field.
        group.child(QStringLiteral("AXStaticText"), {{"AXValue", shape.shownText.value_or(QString())}});
        // The description goes on the group, since here the text's parent plays the part of the
        // field. fieldValue and fieldTitle are not used in this form.
        if (shape.roleDescription)
            group.set("AXRoleDescription", *shape.roleDescription);
        return window;
    }
    auto field = group.child(shape.fieldRole);
    if (shape.fieldValue)
        field.set("AXValue", *shape.fieldValue);
    if (shape.roleDescription)
        field.set("AXRoleDescription", *shape.roleDescription);
    if (shape.fieldTitle)
        field.set("AXTitle", *shape.fieldTitle);
    // Comes before the text, so the text is not the field's first child.
    field.child(QStringLiteral("AXImage"));
    if (shape.shownText)
        field.child(QStringLiteral("AXStaticText"), {{"AXValue", *shape.shownText}});
    return window;
}

struct ToolbarCase {
    const char *name;
    ToolbarShape shape;
    std::optional<QString> path;
    bool isPrivate;
};

class SafariToolbarTest : public ExtractorsaTest, public ::testing::WithParamInterface<ToolbarCase> { };

// The window title "Example" is neutral, so a private result can only come from the address field.
TEST_P(SafariToolbarTest, AddressAndPrivateField)
{
    auto activity = sample({safariWindow(app, GetParam().shape)}, QStringLiteral("Example"));
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), GetParam().path);
    EXPECT_EQ(activity->details().isPrivateActivity(), GetParam().isPrivate);
}

const auto page = QStringLiteral("https://example.com/page");

// Either the shown text or the field's value may supply the path, whichever is a full address:
// "example.com" beside the full page address gives the page both ways round. A bare host or a
// search term on its own gives no path, and a combo box is not read as an address field. The
// private markers are found anywhere in the field's description or title and in any case, as in
// "PRIVATE smart search field" or "Privé". The path is recorded for private windows as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafariToolbarTest,
    ::testing::Values(
        ToolbarCase{"shown_address", {.fieldValue = QStringLiteral("example.com"), .shownText = page}, page, false},
        ToolbarCase{"search_term", {.fieldValue = QStringLiteral("weather"), .shownText = QStringLiteral("weather")}, std::nullopt, false},
        ToolbarCase{"bare_host", {.shownText = QStringLiteral("example.com")}, std::nullopt, false},
        ToolbarCase{"field_value", {.fieldValue = page, .shownText = QStringLiteral("example.com")}, page, false},
        ToolbarCase{"search_field_role", {.fieldRole = QStringLiteral("AXSearchField"), .shownText = page}, page, false},
        ToolbarCase{"static_text_only", {.fieldRole = QStringLiteral("AXStaticText"), .shownText = page}, page, false},
        ToolbarCase{"other_role", {.fieldRole = QStringLiteral("AXComboBox"), .fieldValue = page}, std::nullopt, false},
        ToolbarCase{"full_screen", {.shownText = page, .fullScreen = true}, page, false},
        ToolbarCase{
            "priv_role_description", {.shownText = page, .roleDescription = QStringLiteral("PRIVATE smart search field")}, page, true},
        ToolbarCase{"priv_title", {.shownText = page, .fieldTitle = QStringLiteral("Privé")}, page, true},
        ToolbarCase{
            "localized_title", {.shownText = page, .fieldTitle = QStringLiteral("Smart search field in a private window")}, page, true}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// With no preferred language at all the short marker still works, so recognising the field does
// not depend on any string table.
TEST_F(ExtractorsaTest, SafariPrivByRoleDescriptionWithoutAnyTable)
{
    SafariInfoExtractor::setPreferredLanguagesForTesting(QStringList{});
    auto activity = sample({safariWindow(app, {.shownText = page, .roleDescription = QStringLiteral("Priv")})});
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_TRUE(activity->details().isPrivateActivity());
}

// A window without a toolbar does not end the walk, and the window after it supplies the path.
// When two windows have an address the later one wins, so the order of the window list decides the
// result.
TEST_F(ExtractorsaTest, SafariLaterWindowsAreReadAndOverwriteThePath)
{
    auto withoutToolbar = app.window();
    withoutToolbar.child(QStringLiteral("AXGroup"));
    auto first = safariWindow(app, {.shownText = QStringLiteral("https://one.example/")});
    auto second = safariWindow(app, {.shownText = QStringLiteral("https://two.example/")});
    auto activity = sample({withoutToolbar, first});
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://one.example/"));
    activity = sample({first, second});
    SafariInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://two.example/"));
}

// The History menu names "Work" while the title starts with "Start", so nothing may move even
// though the menu can be read. The failing and the slow window share one activity, and neither may
// leave a path or a private flag behind.
TEST_F(ExtractorsaTest, SafariEmptyOrFailingTreeLeavesSampleUnchanged)
{
    addHistoryMenu(app, QStringLiteral("Show Work History"));
    auto failing = safariWindow(app, {.shownText = page});
    failing.failAll(AXError::CannotComplete);
    auto slow = safariWindow(app, {.shownText = page});
    slow.timeOut("AXChildren");
    const QString title = "Start" + emDash + "Example";
    for (const auto &windows :
         {QList<Platform::AXElement>{}, QList<Platform::AXElement>{app.window()}, QList<Platform::AXElement>{failing, slow}}) {
        auto activity = sample(windows, title);
        SafariInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().windowTitle(), title);
        EXPECT_EQ(activity->details().documentPath(), std::nullopt);
        EXPECT_FALSE(activity->details().isPrivateActivity());
    }
}

} // namespace
