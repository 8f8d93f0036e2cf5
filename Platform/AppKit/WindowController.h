#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace Platform {

class ViewController;

// Owns one top-level window, made on first use by loadWindow() and followed by windowDidLoad().
// A content view controller fills the window (the central widget of a QMainWindow). With a frame
// autosave name the window's frame is restored when the name is set and saved as it changes.
class WindowController : public QObject {
    Q_OBJECT
public:
    explicit WindowController(QObject *parent = nullptr);
    ~WindowController() override;

    // Loads the window when needed.
    QWidget *window();
    bool isWindowLoaded() const { return bool(m_window); }
    // Sets the window without loadWindow() (windowDidLoad() still runs once). Owned.
    void setWindow(QWidget *window);
    // The controller of the window that holds widget; null for a window no controller owns.
    static WindowController *controllerOfWindow(const QWidget *widget);

    // Shows the window, raises it and makes it active.
    void showWindow();
    // Closes the window, as its close button would (windowShouldClose() is asked).
    void close();

    ViewController *contentViewController() const { return m_contentViewController; }
    // Owned; replaces (and deletes) the previous one.
    void setContentViewController(ViewController *controller);

    QString title() const;
    void setTitle(const QString &title);

    QString frameAutosaveName() const { return m_autosaveName; }
    void setFrameAutosaveName(const QString &name);

    // Where autosaved frames live; in memory for the process unless a program installs another store.
    using FrameLoader = std::function<std::optional<QRect>(const QString &name)>;
    using FrameSaver = std::function<void(const QString &name, const QRect &frame)>;
    static void setFrameStore(FrameLoader loader, FrameSaver saver);
    static std::optional<QRect> savedFrame(const QString &name);

Q_SIGNALS:
    void windowWillClose();

protected:
    // Makes the window; the default is a plain QWidget. Overrides call setWindow().
    virtual void loadWindow();
    virtual void windowDidLoad() { }
    // Asked before the window closes; false keeps it open.
    virtual bool windowShouldClose() { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installContent();
    void restoreFrame();
    void saveFrame();

    QPointer<QWidget> m_window;
    bool m_loading = false;
    bool m_didLoad = false;
    ViewController *m_contentViewController = nullptr;
    QString m_autosaveName;
};

} // namespace Platform
