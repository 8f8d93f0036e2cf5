#pragma once

#include "WaylandTestDesktop.h"
#include "WaylandTestWindow.h"

#include <QString>

namespace VantryTest {

// The desktop of the accessibility bus's tests: KWin on a bus of its own (so that nothing but the
// accessibility bus tells the front window), an accessibility bus of the test's own, and two
// accessible GTK windows on it, "Alpha Notes" and "Beta Sheet" of the applications Alpha and Beta.
class KWinWithTwoWindows {
public:
    KWinWithTwoWindows();
    ~KWinWithTwoWindows();

    // Empty when all runs; otherwise why not, with *unavailable set when this machine cannot
    // (the suite skips) rather than failed.
    QString start(bool *unavailable);

    WaylandTestDesktop kwin;
    WaylandTestWindow *alpha = nullptr;
    WaylandTestWindow *beta = nullptr;

private:
    bool m_busStarted = false;
};

} // namespace VantryTest
