/*
 * Brings up a KWin desktop with an accessibility bus and two accessible windows. The start goes
 * from what the machine may lack to what may fail, so the caller can tell a skip from a failure.
 */
#include "KWinWithTwoWindows.h"

#include "AtSpiTestBus.h"

namespace VantryTest {

KWinWithTwoWindows::KWinWithTwoWindows() : kwin(WaylandTestDesktop::Compositor::KWinOnItsOwnBus) { }

KWinWithTwoWindows::~KWinWithTwoWindows()
{
    // Closes the windows and KWin while the accessibility bus they use still runs.
    kwin.stop();
    if (m_busStarted)
        AtSpiTestBus::stop();
}

QString KWinWithTwoWindows::start(bool *unavailable)
{
    *unavailable = true;
    if (const QString reason = WaylandTestDesktop::unavailableReason(kwin.compositor()); !reason.isEmpty())
        return reason;
    if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
        return reason;
    // Noted at once, so that the destructor stops the bus even when a later step fails.
    m_busStarted = true;
    *unavailable = false;
    if (const QString failure = kwin.start(); !failure.isEmpty())
        return failure;
    alpha = kwin.openWindow(QStringLiteral("info.norvaxel.tests.Alpha"), QStringLiteral("Alpha Notes"), QStringLiteral("Alpha"), true);
    beta = kwin.openWindow(QStringLiteral("info.norvaxel.tests.Beta"), QStringLiteral("Beta Sheet"), QStringLiteral("Beta"), true);
    if (!alpha || !beta)
        return QStringLiteral("the windows did not show");
    return {};
}

} // namespace VantryTest
