#pragma once

#include "HeadlessKWin.h"
#include "TrackerProcess.h"
#include "WaylandTestWindow.h"

#include <QString>

namespace VantryTest {

// Expects a row titled title of window's application (its desktop file's id and name) and
// process, written by the tracker within a minute.
void expectWindowRecorded(const TrackerProcess &tracker, const QString &title, const WaylandTestWindow &window);

// KWin with an accessibility bus of the test's own and two GTK windows on it, "Alpha Notes" and
// "Beta Sheet" of the applications Alpha and Beta.
class KWinWithTwoWindows {
public:
    KWinWithTwoWindows();
    ~KWinWithTwoWindows();

    // Empty when all runs; otherwise why not, with *unavailable set when this machine cannot
    // (the suite skips) rather than failed.
    QString start(bool *unavailable);

    HeadlessKWin kwin;
    WaylandTestWindow alpha;
    WaylandTestWindow beta;

private:
    bool m_busStarted = false;
};

} // namespace VantryTest
