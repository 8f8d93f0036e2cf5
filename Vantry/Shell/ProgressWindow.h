#pragma once

#include <QProgressDialog>

#include <functional>
#include <optional>

// A window that shows work under way, a line of text and a bar, in front of the window the work
// belongs to, and goes when the work ends. It never carries what the work has to tell: an alert
// for an error or an outcome goes on the window behind it (lastingWindow), so it stays on screen,
// until the user answers it, after the progress window has gone.
class ProgressWindow : public QProgressDialog {
public:
    // parent: the window the work belongs to (null: none). The text is its accessible name too.
    ProgressWindow(QWidget *parent, const QString &title, const QString &text);

    // Polled every 100 ms while shown: the share done, from 0 to 1; nothing while unknown (the
    // bar then moves without end).
    void setProgressSource(std::function<std::optional<double>()> source);

    // The window an alert about window should go on: window itself, or for a progress window (and
    // any inside one) the window it stands in front of; null when there is none.
    static QWidget *lastingWindow(QWidget *window);
};
