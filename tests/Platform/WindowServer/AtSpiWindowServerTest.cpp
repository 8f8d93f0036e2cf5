// The accessibility bus as the window server, on KWin with a keyboard (so GTK marks the focused
// window active) and an accessibility bus of the test's own: answers come from the toolkits'
// announcements, and samples ask nothing.
#include "KWinWithTwoWindows.h"

#include "tests/support/TestEnvironment.h"

#include "Platform/WindowServer/AtSpiWindowServer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VantryTest;

namespace {

// The desktop and the server are built once for the suite and shared through static members. A
// test inherits whatever focus the previous one left, so each brings a window to the front itself
// before it reads anything about it.
class AtSpiWindowServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new KWinWithTwoWindows;
        bool unavailable = false;
        // An empty reason means the desktop is up. Otherwise the flag, written through the
        // pointer, decides whether the text becomes a skip or a failure, so at most one of the two
        // strings is filled.
        const QString reason = desktop->start(&unavailable);
        (unavailable ? skipReason : startFailure) = reason;
        // On this path the window pointers and the server stay null; SetUp then ends each test
        // before its body can use them.
        if (!reason.isEmpty())
            return;
        kwin = &desktop->kwin;
        alpha = &desktop->alpha;
        beta = &desktop->beta;
        server = new Platform::AtSpiWindowServer;
    }

    static void TearDownTestSuite()
    {
        // The server goes first, while the compositor and the bus it listens to still exist. After
        // a failed start it is null, and deleting null does nothing.
        delete server;
        server = nullptr;
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        // Both macros return from SetUp, and GoogleTest does not run the body of a test whose
        // SetUp skipped or failed fatally.
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(startFailure.isEmpty()) << startFailure.toStdString();
    }

    static std::optional<QString> frontTitle()
    {
        const auto window = server->frontmostWindow();
        // No window in front and a window without a name both give nullopt, which compares unequal
        // to any title, so callers can poll without a separate check.
        return window ? window->name : std::nullopt;
    }

    // Focuses the window until the backend says it is in front (a window that just showed may
    // take the focus back once).
    static bool bringToFront(const WaylandTestWindow &window)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (kwin->focusWindowTitled(window.title()) && waitFor([&] { return frontTitle() == window.title(); }, 5000)) {
                // The predicate never holds, so this is a plain 300 ms wait. The title is read
                // again afterwards, and a window that lost the front in that time gets another of
                // the three attempts.
                waitFor([] { return false; }, 300);
                if (frontTitle() == window.title())
                    return true;
            }
        }
        return false;
    }

    static inline QString skipReason;
    static inline QString startFailure;
    static inline KWinWithTwoWindows *desktop = nullptr;
    // These three point into the object behind desktop and are not owned: they are valid only
    // until TearDownTestSuite deletes it.
    static inline HeadlessKWin *kwin = nullptr;
    static inline WaylandTestWindow *alpha = nullptr;
    static inline WaylandTestWindow *beta = nullptr;
    static inline Platform::AtSpiWindowServer *server = nullptr;
};

TEST_F(AtSpiWindowServerTest, TheActiveFrameIsInFrontWithItsProcessAndApplication)
{
    ASSERT_TRUE(server->isAvailable());
    // Alpha comes twice so that the last round covers the return to a window that has already been
    // in front, and leaves alpha there for the check after the loop.
    for (const WaylandTestWindow *window : {alpha, beta, alpha}) {
        ASSERT_TRUE(bringToFront(*window)) << window->title().toStdString();
        const auto front = server->frontmost();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->window.ownerPID, window->pid());
        EXPECT_EQ(front->application.processIdentifier, window->pid());
        EXPECT_EQ(front->application.bundleIdentifier, window->applicationId()) << "the toolkit's program name names the desktop file";
        EXPECT_EQ(front->application.localizedName, window->applicationName());
        EXPECT_EQ(front->window.ownerName, window->applicationName());
        EXPECT_NE(front->window.windowNumber, 0u);
        EXPECT_TRUE(front->window.isOnScreen);
        EXPECT_EQ(server->frontmostWindowWithoutOwnerName()->ownerName, std::nullopt);
        // Two processes have a window open, so a size of 1 shows that the other one's window is
        // filtered out.
        const auto own = server->onScreenWindowsOfProcess(qint32(window->pid()));
        ASSERT_TRUE(own);
        ASSERT_EQ(own->size(), 1);
        EXPECT_EQ(own->constFirst().name, window->title());
    }
    const quint32 alphaNumber = server->frontmostWindow()->windowNumber;
    ASSERT_TRUE(bringToFront(*beta));
    EXPECT_NE(server->frontmostWindow()->windowNumber, alphaNumber) << "each frame has a number of its own";
}

TEST_F(AtSpiWindowServerTest, SamplesAndSwitchesScanNothing)
{
    ASSERT_TRUE(bringToFront(*alpha));
    // Read after the first focus change, so scans made while the server got to know the windows do
    // not count. The samples and both switches below must add none.
    const int scans = server->scanCount();
    for (int sample = 0; sample < 200; ++sample)
        ASSERT_TRUE(server->frontmost());
    ASSERT_TRUE(bringToFront(*beta));
    ASSERT_TRUE(bringToFront(*alpha));
    EXPECT_EQ(server->scanCount(), scans) << "the toolkits' announcements are enough";
}

TEST_F(AtSpiWindowServerTest, ATitleChangeOfTheWindowInFrontIsAnnounced)
{
    ASSERT_TRUE(bringToFront(*beta));
    ASSERT_TRUE(beta->setTitle(QStringLiteral("Beta Sheet — Quarter 3")));
    EXPECT_TRUE(waitFor([] { return frontTitle() == QStringLiteral("Beta Sheet — Quarter 3"); }, 10000)) << frontTitle()->toStdString();
    // The windows are shared by the suite, so the original title is put back, and this second
    // change has to be announced as well.
    ASSERT_TRUE(beta->setTitle(QStringLiteral("Beta Sheet")));
    EXPECT_TRUE(waitFor([] { return frontTitle() == QStringLiteral("Beta Sheet"); }, 10000));
}

TEST_F(AtSpiWindowServerTest, TheWindowListAndApplicationsComeFromTheFrames)
{
    ASSERT_TRUE(bringToFront(*alpha));
    const auto windows = server->windowList(true, true);
    ASSERT_TRUE(windows);
    QStringList titles;
    // A nameless window becomes an empty string, so the list keeps its length and order.
    for (const auto &window : *windows)
        titles << window.name.value_or(QString());
    ASSERT_GE(titles.size(), 2) << titles.join(", ").toStdString();
    EXPECT_EQ(titles.first(), alpha->title()) << "the window in front comes first";
    EXPECT_TRUE(titles.contains(beta->title()));

    const auto applications = server->runningApplications();
    QStringList identifiers;
    for (const auto &application : applications)
        identifiers << application.bundleIdentifier.value_or(QString());
    EXPECT_TRUE(identifiers.contains(alpha->applicationId())) << identifiers.join(", ").toStdString();
    EXPECT_TRUE(identifiers.contains(beta->applicationId()));
    EXPECT_EQ(server->runningApplicationsWithBundleIdentifier(alpha->applicationId()).size(), 1);
    EXPECT_TRUE(server->applicationForPid(qint32(beta->pid())));
}

} // namespace
