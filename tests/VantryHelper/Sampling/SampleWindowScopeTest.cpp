#include "SamplingTestSupport.h"

#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/InfoLoggerExtractor.h"

using Platform::SimulatedElement;
using Platform::SimulatedWindowServer;
using Platform::WindowInfo;

namespace {

// What one sample reads stays inside the window the window server put in front when the sample
// began, and a sample without an application window in front is no sample.
class SampleWindowScopeTest : public SamplingTest {
protected:
    void SetUp() override
    {
        SamplingTest::SetUp();
        VQInfoExtractor::setAccessibilityPermissionCheck([] { return true; });
        VQInfoExtractor::registerAll();
    }

    SimulatedElement front(qint32 pid, const QString &bundleIdentifier, const std::optional<QString> &serverTitle)
    {
        windowServer.addApplication(SimulatedWindowServer::application(pid, bundleIdentifier, QStringLiteral("Browser")));
        windowServer.setFrontmostApplication(pid);
        windowServer.setFrontmostWindow(SimulatedWindowServer::window(quint32(pid) * 10, pid, serverTitle));
        return sim.application(pid, bundleIdentifier);
    }

    // The sample as the engine takes it: the sampler, then the application's extractor.
    std::shared_ptr<VantryUI::VQActivity> sample()
    {
        auto activity = VQInfoExtractor::currentActivity();
        if (activity)
            VQInfoExtractor::callInfoExtractorForActivity(*activity);
        return activity;
    }

    // Everything of the sample that would be written, as one text.
    static QString stored(const VantryUI::VQActivity &activity)
    {
        const auto written = VantryUI::ActivityWriter::sampleFor(activity);
        return QStringList{written.windowTitle.value_or(QString()), written.documentPath.value_or(QString()),
                           written.documentTitle.value_or(QString()), written.pathComponents.join(u'/')}
            .join(u'|');
    }
};

TEST_F(SampleWindowScopeTest, WithoutAnApplicationWindowInFrontNothingIsSampled)
{
    const auto window = [](auto change) {
        WindowInfo info = SimulatedWindowServer::window(70, 7, QString());
        change(info);
        return std::optional<WindowInfo>(info);
    };
    const struct {
        const char *name;
        std::optional<WindowInfo> frontWindow;
        bool sampled;
    } cases[] = {
        {"an ordinary window", window([](WindowInfo &) {}), true},
        {"a dialog", window([](WindowInfo &w) { w.layer = WindowInfo::ModalPanelLayer; }), true},
        {"partly off the screen", window([](WindowInfo &w) { w.bounds = QRect(-300, -200, 400, 300); }), true},
        {"no window at all", std::nullopt, false},
        // What a window manager focuses while no window has focus: its own unmanaged 1x1 window
        // off the screen.
        {"a window manager's focus window", window([](WindowInfo &w) {
             w.layer = WindowInfo::PopUpMenuLayer;
             w.bounds = QRect(-100, -100, 1, 1);
         }),
         false},
        {"off every screen", window([](WindowInfo &w) { w.bounds = QRect(-300, -300, 200, 200); }), false},
        {"one pixel on the screen", window([](WindowInfo &w) { w.bounds = QRect(0, 0, 1, 1); }), false},
        {"a narrow strip", window([](WindowInfo &w) { w.bounds = QRect(0, 0, 2, 400); }), true},
        {"a panel", window([](WindowInfo &w) { w.layer = WindowInfo::DockLayer; }), false},
        {"a notification", window([](WindowInfo &w) { w.layer = WindowInfo::StatusLayer; }), false},
        {"the desktop", window([](WindowInfo &w) { w.layer = WindowInfo::DesktopLayer; }), false},
        {"not shown", window([](WindowInfo &w) { w.isOnScreen = false; }), false},
        {"without size", window([](WindowInfo &w) { w.bounds = QRect(10, 10, 0, 0); }), false},
        {"another process's window", window([](WindowInfo &w) { w.ownerPID = 8; }), false},
    };
    windowServer.addApplication(SimulatedWindowServer::application(7, QStringLiteral("org.example.wm"), QStringLiteral("WM")));
    windowServer.setFrontmostApplication(7);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        windowServer.setFrontmostWindow(c.frontWindow);
        EXPECT_EQ(VQInfoExtractor::currentActivity() != nullptr, c.sampled);
    }
}

TEST_F(SampleWindowScopeTest, ASampleIsStillInFrontOnlyWhileTheSameWindowShowsTheSameTitle)
{
    front(9, QStringLiteral("org.example.editor"), QStringLiteral("Notes"));
    const WindowInfo began = SimulatedWindowServer::window(90, 9, QStringLiteral("Notes"));
    const auto changed = [&](auto change) {
        WindowInfo info = began;
        change(info);
        return std::optional<WindowInfo>(info);
    };
    const struct {
        const char *name;
        std::optional<WindowInfo> frontAfterReads;
        bool stillInFront;
    } cases[] = {
        {"unchanged", began, true},
        {"another window of the application", changed([](WindowInfo &w) { w.windowNumber = 91; }), false},
        {"the same window showing another title", changed([](WindowInfo &w) { w.name = QStringLiteral("Private"); }), false},
        {"another process", changed([](WindowInfo &w) { w.ownerPID = 10; }), false},
        {"nothing in front", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        windowServer.setFrontmostWindow(began);
        const auto activity = sample();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(activity->frontWindowNumber(), 90u);
        windowServer.setFrontmostWindow(c.frontAfterReads);
        EXPECT_EQ(VQInfoExtractor::isStillInFront(*activity), c.stillInFront);
    }
}

// The helper's delegate as the sampling engine calls it.
class Sampler final : public VantryUI::InfoLoggerExtractor {
public:
    std::shared_ptr<VantryUI::VQActivity> getCurrentActivity() override { return VQInfoExtractor::currentActivity(); }
    void callInfoExtractorFor(VantryUI::VQActivity &activity) override { VQInfoExtractor::callInfoExtractorForActivity(activity); }
    bool isStillInFront(const VantryUI::VQActivity &activity) override { return VQInfoExtractor::isStillInFront(activity); }
    void relaunchWithDelay(double, const QVariantMap &) override { }
};

// An application whose window the user leaves while its extractor reads it.
struct WindowLeftWhileRead {
    static QString className() { return QStringLiteral("WindowLeftWhileRead"); }
    static void writeDetailsForActivity(VantryUI::VQActivity &activity)
    {
        activity.details().setDocumentTitle(QStringLiteral("Read from the first window"));
        if (server)
            server->setFrontmostWindow(
                SimulatedWindowServer::window(99, activity.applicationProcessIdentifier(), QStringLiteral("Just opened")));
    }
    static inline SimulatedWindowServer *server = nullptr;
};

TEST_F(SampleWindowScopeTest, TheEngineDropsASampleWhoseWindowChangedBetweenReads)
{
    auto app = front(12, QStringLiteral("org.example.reader"), QStringLiteral("First"));
    app.setMainWindow(app.window({{"AXTitle", "First"}}));
    VQInfoExtractor::addApplicationInfoExtractor<WindowLeftWhileRead>(QStringLiteral("org.example.reader"));
    WindowLeftWhileRead::server = &windowServer;
    Sampler sampler;
    VantryUI::InfoLogger engine;
    engine.setInfoExtractor(&sampler);
    engine.setShouldTrack(true);
    bool sawActivity = true;
    engine.setSampleObserver([&](const VantryUI::VQActivity *activity, const auto &) { sawActivity = activity != nullptr; });

    engine.sampleNow();
    EXPECT_FALSE(sawActivity);
    EXPECT_EQ(engine.droppedSampleCount(), 1);

    // The next sample starts in the window now in front and keeps it.
    WindowLeftWhileRead::server = nullptr;
    engine.sampleNow();
    EXPECT_TRUE(sawActivity);
    EXPECT_EQ(engine.droppedSampleCount(), 1);
    ASSERT_NE(engine.lastActivity(), nullptr);
    EXPECT_EQ(engine.lastActivity()->frontWindowNumber(), 99u);
}

TEST_F(SampleWindowScopeTest, TheWebAreaOfAnotherWindowIsNeverTheSamples)
{
    auto firefox = front(11, QStringLiteral("org.mozilla.firefox"), QStringLiteral("Notes \u2014 Mozilla Firefox"));
    auto normal = firefox.window(
        {{"AXTitle", "Notes \u2014 Mozilla Firefox"}, {"AXPosition", QPointF(0, 0)}, {"AXSize", QSizeF(800, 600)}});
    auto normalPage = normal.child("AXGroup").child("AXWebArea", {{"AXURL", "https://notes.example/"}, {"AXTitle", "Notes"}});
    // A private window that opened a moment ago; hit tests, asked of the application or of the
    // window, are answered from it.
    auto opened = firefox.window({{"AXTitle", "Secret \u2014 Mozilla Firefox Private Browsing"}});
    auto secretPage = opened.child("AXGroup").child("AXWebArea", {{"AXURL", "https://secret.example/"}, {"AXTitle", "Secret"}});
    firefox.setMainWindow(normal);
    const auto hitTestsAnswer = [&](const Platform::AXElement &element) {
        firefox.setElementAtPosition(element);
        normal.setElementAtPosition(element);
    };

    hitTestsAnswer(secretPage);
    auto activity = sample();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(activity->details().documentPath().has_value());
    EXPECT_FALSE(stored(*activity).contains(QStringLiteral("ecret")));

    // A web area whose parents lead round in a circle, never to the window, is not the window's.
    auto stray = firefox.element("AXWebArea", {{"AXURL", "https://stray.example/"}});
    auto loop = firefox.element("AXGroup");
    stray.set("AXParent", loop);
    loop.set("AXParent", stray);
    hitTestsAnswer(stray);
    activity = sample();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(activity->details().documentPath().has_value());

    // The same hit test answered from the sampled window is taken.
    hitTestsAnswer(normalPage);
    activity = sample();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://notes.example/"));
    EXPECT_EQ(activity->details().documentTitle(), QStringLiteral("Notes"));
}

TEST_F(SampleWindowScopeTest, APrivateTitleInAnyPartOfTheReadMakesTheWholeSamplePrivate)
{
    const struct {
        const char *name;
        const char *bundle;
        const char *mainTitle;
        const char *focusedTitle; // nullptr: the main window has focus
        const char *serverTitle;
        bool isPrivate;
    } cases[] = {
        {"firefox, all normal", "org.mozilla.firefox", "Page \u2014 Mozilla Firefox", nullptr, "Page \u2014 Mozilla Firefox", false},
        {"firefox, main window", "org.mozilla.firefox", "Page \u2014 Mozilla Firefox Private Browsing", nullptr,
         "Page \u2014 Mozilla Firefox", true},
        {"firefox, focused window", "org.mozilla.firefox", "Page \u2014 Mozilla Firefox", "Secret \u2014 Mozilla Firefox Private Browsing",
         "Page \u2014 Mozilla Firefox", true},
        {"firefox, window server", "org.mozilla.firefox", "Page \u2014 Mozilla Firefox", nullptr,
         "Secret \u2014 Mozilla Firefox Private Browsing", true},
        {"chromium, all normal", "org.chromium.Chromium", "Page - Chromium", nullptr, "Page - Chromium", false},
        {"chromium, focused window", "org.chromium.Chromium", "Page - Chromium", "Secret - Chromium (Incognito)", "Page - Chromium", true},
        {"chromium, window server", "org.chromium.Chromium", "Page - Chromium", nullptr, "Secret - Chromium (Incognito)", true},
    };
    qint32 pid = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++pid;
        auto browser = front(pid, QString::fromLatin1(c.bundle), QString::fromUtf8(c.serverTitle));
        auto main = browser.window({{"AXTitle", QString::fromUtf8(c.mainTitle)}});
        main.child("AXScrollArea").child("AXWebArea", {{"AXURL", "https://page.example/"}, {"AXTitle", "Page"}});
        browser.setMainWindow(main);
        if (c.focusedTitle)
            browser.setFocusedWindow(browser.window({{"AXTitle", QString::fromUtf8(c.focusedTitle)}}));
        const auto activity = sample();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(activity->details().isPrivateActivity(), c.isPrivate);
        if (c.isPrivate)
            EXPECT_EQ(stored(*activity), QStringLiteral("|||")) << "a private sample keeps only its application";
        else
            EXPECT_TRUE(stored(*activity).startsWith(QStringLiteral("Page")));
    }
}

} // namespace
