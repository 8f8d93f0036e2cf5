#pragma once

#include <QPointer>
#include <QWidget>

class AboutView;

// Owns the About window. The window is reused while it is on screen; once closed, the next
// showing builds a new one, so it opens on the About tab again. Main thread.
class AboutWindowController {
public:
    static AboutWindowController &shared();

    // Brings the About window to the front, building it when none is visible.
    void showAboutWindow();

    QWidget *aboutWindow() const { return m_aboutWindow; }
    AboutView *aboutView() const;

private:
    AboutWindowController() = default;

    QPointer<QWidget> m_aboutWindow;
};
