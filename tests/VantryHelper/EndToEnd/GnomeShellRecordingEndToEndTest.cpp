// The tracker as a GNOME user runs it: GNOME Shell on Wayland with the tracker's extension, two
// GTK windows the shell switches between, and the rows the real helper writes.
#include "HeadlessGnomeShell.h"
#include "KWinWithTwoWindows.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/MutterIdleTimeSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>

#include <memory>

using namespace VantryTest;

namespace {

// The shell, the two windows and the tracker are costly to start, so the whole suite shares one
// set. Tests must not count on the focus an earlier one left: each asks for its window before it
// expects a row.
class GnomeShellRecordingEndToEndTest : public ::testing::Test {
protected:
    // Records problems in skipReason or startFailure and returns, leaving the later pointers null.
    // SetUp then reports them for each test.
    static void SetUpTestSuite()
    {
        skipReason = HeadlessGnomeShell::unavailableReason();
        if (skipReason.isEmpty())
            skipReason = WaylandTestWindow::unavailableReason();
        if (!skipReason.isEmpty())
            return;
        alpha = new WaylandTestWindow(QStringLiteral("info.norvaxel.tests.Alpha"), QStringLiteral("Alpha Notes"), QStringLiteral("Alpha"));
        beta = new WaylandTestWindow(QStringLiteral("info.norvaxel.tests.Beta"), QStringLiteral("Beta Sheet"), QStringLiteral("Beta"));
        alpha->installDesktopFile();
        beta->installDesktopFile();
        shell = new HeadlessGnomeShell;
        startFailure = shell->start();
        if (!startFailure.isEmpty())
            return;
        // Each new window takes the focus a moment after it shows; once it has, the focus stays
        // where the test puts it.
        for (WaylandTestWindow *window : {alpha, beta}) {
            // Alpha must have settled in the focus before Beta shows, or its late claim could take
            // the focus from Beta. After the loop Beta is in front.
            if (!window->show(shell->waylandDisplay())) {
                startFailure = QStringLiteral("%1 did not show").arg(window->title());
                return;
            }
            if (!shell->focusWindowTitled(window->title())) {
                // The question mark stands in the message when the shell gave no answer about its
                // focus at all.
                startFailure =
                    QStringLiteral("the shell did not focus %1 (focus: %2)").arg(window->title(), shell->focusedTitle().value_or("?"));
                return;
            }
        }
        // Comes last, so that the tracker finds the shell and both windows already there.
        tracker = new TrackerProcess;
        QProcessEnvironment session;
        session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        session.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        session.insert(QStringLiteral("WAYLAND_DISPLAY"), shell->waylandDisplay());
        if (!tracker->start(session))
            startFailure = QStringLiteral("the helper did not start");
    }

    static void TearDownTestSuite()
    {
        // The tracker and the windows are clients of the shell, so the shell goes last. After an
        // early return some pointers are still null, which delete accepts. Setting them to null
        // again lets the suite be set up a second time in the same process.
        delete tracker;
        tracker = nullptr;
        delete alpha;
        alpha = nullptr;
        delete beta;
        beta = nullptr;
        delete shell;
        shell = nullptr;
    }

    void SetUp() override
    {
        // A missing program skips the test, while a set-up that began and broke fails it. In both
        // cases the body, which uses the shared pointers unchecked, is not entered.
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(startFailure.isEmpty()) << startFailure.toStdString();
    }

    // The title is passed apart from the window, so a test can expect one that the window took on
    // later.
    static void expectRecorded(const QString &title, const WaylandTestWindow &window) { expectWindowRecorded(*tracker, title, window); }

    // What input does to Mutter's idle monitor; a headless shell has none of its own.
    static bool actAsUser()
    {
        // The interface has the same name as the service, hence serviceName twice. The shell takes
        // this call because HeadlessGnomeShell::start sets MUTTER_DEBUG_RESET_IDLETIME for it.
        const QDBusMessage call = QDBusMessage::createMethodCall(
            VantryUI::MutterIdleTimeSource::serviceName, VantryUI::MutterIdleTimeSource::objectPath,
            VantryUI::MutterIdleTimeSource::serviceName, QStringLiteral("ResetIdletime"));
        // Blocks for at most five seconds. An error reply is logged and gives false; the polling
        // loops below ignore that and simply try again at their next round.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            qWarning() << "ResetIdletime:" << reply.errorName() << reply.errorMessage();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Both strings empty means that the suite is ready.
    static inline QString skipReason;
    static inline QString startFailure;
    static inline HeadlessGnomeShell *shell = nullptr;
    static inline WaylandTestWindow *alpha = nullptr;
    static inline WaylandTestWindow *beta = nullptr;
    static inline TrackerProcess *tracker = nullptr;
};

TEST_F(GnomeShellRecordingEndToEndTest, EachWindowTheShellFocusesIsRecordedWithItsApplicationAndProcess)
{
    ASSERT_TRUE(shell->focusWindowTitled(alpha->title()));
    expectRecorded(alpha->title(), *alpha);
    ASSERT_TRUE(shell->focusWindowTitled(beta->title()));
    expectRecorded(beta->title(), *beta);
    // And back: the first window again, after the second.
    const auto betaRow = tracker->activityTitled(beta->title());
    ASSERT_TRUE(betaRow);
    ASSERT_TRUE(shell->focusWindowTitled(alpha->title()));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto again = tracker->activityTitled(alpha->title());
            // Alpha has had a row since the first step, so finding one proves nothing. That row
            // began before Beta's; only a row that began no earlier than Beta's shows the return.
            return again && again->activity.startDate >= betaRow->activity.startDate;
        },
        60000));
    EXPECT_TRUE(tracker->log().contains(QStringLiteral("The front window comes from gnome-shell"))) << tracker->log().toStdString();
}

TEST_F(GnomeShellRecordingEndToEndTest, ATitleChangeInsideTheWindowInFrontIsRecorded)
{
    ASSERT_TRUE(shell->focusWindowTitled(beta->title()));
    expectRecorded(beta->title(), *beta);
    // The focus does not move here, so the new row can only come from the changed title.
    ASSERT_TRUE(beta->setTitle(QStringLiteral("Beta Sheet — Quarter 3")));
    expectRecorded(QStringLiteral("Beta Sheet — Quarter 3"), *beta);
}

} // namespace

namespace {

// Goes through three stages on one window: busy, away and back. Each stage relies on the row the
// stage before it left, so their order matters.
TEST_F(GnomeShellRecordingEndToEndTest, RecordingEndsAfterTheIdleThresholdOfMuttersMonitorAndResumesOnInput)
{
    VantryUI::MutterIdleTimeSource monitor;
    ASSERT_TRUE(actAsUser());
    const auto fresh = monitor.idleTime();
    ASSERT_TRUE(fresh) << "Mutter's idle monitor answers";
    // The monitor was reset just before, so a large value would mean that ResetIdletime had no
    // effect and the stages below could not work.
    EXPECT_LT(fresh->count(), 2000);

    auto &preferences = VantryLegacy::HelperPreferences::sharedInstance();
    preferences.set(3.0, VantryUI::InfoLogger::idleTimeThresholdKey);
    ASSERT_TRUE(shell->focusWindowTitled(alpha->title()));
    // Busy: the activity grows while the user acts.
    std::optional<VantryDatabase::AppActivityWithStrings> busy;
    ASSERT_TRUE(waitFor(
        [&] {
            // Resetting the monitor at every poll keeps the idle time from building up to the
            // threshold while the row grows to 4000 ms.
            actAsUser();
            busy = tracker->activityTitled(alpha->title());
            return busy && busy->activity.startDate.msecsTo(busy->activity.endDate) >= 4000;
        },
        60000))
        << tracker->log().toStdString();

    // Away: once the monitor passes the threshold the activity ends where the idleness began.
    ASSERT_TRUE(actAsUser());
    // Taken after the reset has returned, so the real input is no later than this.
    const QDateTime lastInput = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(waitFor([&] { return tracker->log().contains(QStringLiteral("recording stopped")); }, 30000))
        << tracker->log().toStdString();
    // The condition cannot come true, so this is a plain pause of 3000 ms that lets the tracker
    // finish writing the row before it is read.
    waitFor([] { return false; }, 3000);
    const auto ended = tracker->activityTitled(alpha->title());
    ASSERT_TRUE(ended);
    // With the threshold at 3.0, a row that ran on until the idleness was noticed would end about
    // 3000 ms after the last input. The 1500 ms allow for the tracker's sampling but not for that.
    EXPECT_LE(ended->activity.endDate, lastInput.addMSecs(1500)) << "no idle time in the record";
    waitFor([] { return false; }, 2000);
    EXPECT_EQ(tracker->activityTitled(alpha->title())->activity.endDate, ended->activity.endDate) << "nothing recorded while away";

    // Back: input resumes the recording in a new activity.
    ASSERT_TRUE(waitFor(
        [&] {
            actAsUser();
            const auto again = tracker->activityTitled(alpha->title());
            // A row that was merely made longer keeps its old start and fails this; only one begun
            // after the old end passes.
            return again && again->activity.startDate > ended->activity.endDate;
        },
        30000))
        << tracker->log().toStdString();
    // The preference is shared with the running tracker, so it is removed for the tests that
    // follow.
    preferences.removeObject(VantryUI::InfoLogger::idleTimeThresholdKey);
}

} // namespace
