// The tracker on a Wayland desktop that tells other programs nothing about its windows (KWin on
// a bus of its own here): the window in front comes from the accessibility bus, where GTK marks
// the focused window active. Two GTK windows, switched by the compositor, and the rows the real
// helper writes.
#include "KWinWithTwoWindows.h"

#include "tests/support/TestEnvironment.h"

#include "Platform/WindowServer/AtSpiWindowServer.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

using namespace VantryTest;

namespace {

class AtSpiFrameRecordingEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new KWinWithTwoWindows;
        bool unavailable = false;
        const QString reason = desktop->start(&unavailable);
        (unavailable ? skipReason : startFailure) = reason;
        if (!reason.isEmpty())
            return;
        kwin = &desktop->kwin;
        alpha = &desktop->alpha;
        beta = &desktop->beta;
        observer = new Platform::AtSpiWindowServer;
        // A window that just showed takes the focus a moment later; after that it stays where the
        // test puts it.
        for (WaylandTestWindow *window : {alpha, beta}) {
            if (!focus(window->title())) {
                startFailure = QStringLiteral("KWin did not focus %1").arg(window->title());
                return;
            }
        }
        tracker = new TrackerProcess;
        QProcessEnvironment session;
        session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        session.insert(QStringLiteral("WAYLAND_DISPLAY"), kwin->waylandDisplay());
        if (!tracker->start(session))
            startFailure = QStringLiteral("the helper did not start");
    }

    static void TearDownTestSuite()
    {
        delete tracker;
        tracker = nullptr;
        delete observer;
        observer = nullptr;
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(startFailure.isEmpty()) << startFailure.toStdString();
    }

    // Focuses the window and waits until the accessibility bus says it is the active one, and
    // stays so.
    static bool focus(const QString &title)
    {
        const auto inFront = [&] {
            const auto window = observer->frontmostWindow();
            return window && window->name == title;
        };
        if (!kwin->focusWindowTitled(title) || !waitFor(inFront, 10000))
            return false;
        waitFor([] { return false; }, 500);
        return inFront();
    }

    static void expectRecorded(const QString &title, const WaylandTestWindow &window) { expectWindowRecorded(*tracker, title, window); }

    static inline QString skipReason;
    static inline QString startFailure;
    static inline KWinWithTwoWindows *desktop = nullptr;
    static inline HeadlessKWin *kwin = nullptr;
    static inline Platform::AtSpiWindowServer *observer = nullptr;
    static inline WaylandTestWindow *alpha = nullptr;
    static inline WaylandTestWindow *beta = nullptr;
    static inline TrackerProcess *tracker = nullptr;
};

TEST_F(AtSpiFrameRecordingEndToEndTest, EachWindowTheCompositorFocusesIsRecordedWithItsApplicationAndProcess)
{
    ASSERT_TRUE(focus(alpha->title()));
    expectRecorded(alpha->title(), *alpha);
    ASSERT_TRUE(focus(beta->title()));
    expectRecorded(beta->title(), *beta);
    const auto betaRow = tracker->activityTitled(beta->title());
    ASSERT_TRUE(betaRow);
    ASSERT_TRUE(focus(alpha->title()));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto again = tracker->activityTitled(alpha->title());
            return again && again->activity.startDate >= betaRow->activity.startDate;
        },
        60000));
    EXPECT_TRUE(tracker->log().contains(QStringLiteral("The front window comes from at-spi"))) << tracker->log().toStdString();
}

TEST_F(AtSpiFrameRecordingEndToEndTest, ATitleChangeInsideTheWindowInFrontIsRecorded)
{
    ASSERT_TRUE(focus(alpha->title()));
    expectRecorded(alpha->title(), *alpha);
    ASSERT_TRUE(alpha->setTitle(QStringLiteral("Alpha Notes — draft 2")));
    expectRecorded(QStringLiteral("Alpha Notes — draft 2"), *alpha);
}

} // namespace
