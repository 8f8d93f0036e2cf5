#include "KWinWithTwoWindows.h"

#include "AtSpiTestBus.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace VantryTest {

void expectWindowRecorded(const TrackerProcess &tracker, const QString &title, const WaylandTestWindow &window)
{
    std::optional<VantryDatabase::AppActivityWithStrings> row;
    waitFor(
        [&] {
            row = tracker.activityTitled(title);
            return row && row->bundleIdentifier == window.applicationId();
        },
        60000);
    ASSERT_TRUE(row) << "no row titled " << title.toStdString() << " among\n" << tracker.describeRecorded().toStdString();
    EXPECT_EQ(row->bundleIdentifier, window.applicationId());
    EXPECT_EQ(row->applicationTitle, window.applicationName()) << "the name in the desktop file";
    // The process behind the window: the interpreter running the test's GTK program.
    EXPECT_EQ(row->executable, window.executable());
}

KWinWithTwoWindows::KWinWithTwoWindows()
    : alpha(QStringLiteral("info.norvaxel.tests.Alpha"), QStringLiteral("Alpha Notes"), QStringLiteral("Alpha")),
      beta(QStringLiteral("info.norvaxel.tests.Beta"), QStringLiteral("Beta Sheet"), QStringLiteral("Beta"))
{
}

KWinWithTwoWindows::~KWinWithTwoWindows()
{
    if (m_busStarted)
        AtSpiTestBus::stop();
}

QString KWinWithTwoWindows::start(bool *unavailable)
{
    *unavailable = true;
    for (const QString &reason : {HeadlessKWin::unavailableReason(), WaylandTestWindow::unavailableReason()}) {
        if (!reason.isEmpty())
            return reason;
    }
    if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
        return reason;
    m_busStarted = true;
    *unavailable = false;
    if (const QString failure = kwin.start(); !failure.isEmpty())
        return failure;
    for (WaylandTestWindow *window : {&alpha, &beta}) {
        window->installDesktopFile();
        if (!window->show(kwin.waylandDisplay()))
            return QStringLiteral("%1 did not show").arg(window->title());
    }
    return {};
}

} // namespace VantryTest
