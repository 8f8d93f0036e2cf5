#pragma once

#include "Platform/AppKit/WindowController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QActionGroup;
class QStackedWidget;
class QToolBar;

namespace Platform {
class ViewController;
}

namespace PreferencesWindow {

class PreferencePane;
class PreferencesWindowDelegate;
class UndoManaging;

// How the window draws its toolbar; the raw values are the stored ones.
enum class ToolbarStyle { automatic = 0, expanded = 1, preference = 2, unified = 3, unifiedCompact = 4 };

// A window with one toolbar item per pane and, below it, the view of the selected pane. Panes are
// view controllers that also answer PreferencePane; the window shows their views but does not
// own the controllers, which must outlive it. The window takes the size of each pane it shows,
// and closes with Escape and Ctrl+W.
class PreferencesWindowController : public Platform::WindowController {
    Q_OBJECT
public:
    explicit PreferencesWindowController(QObject *parent = nullptr);
    ~PreferencesWindowController() override;

    // The panes in toolbar order. A controller that is no PreferencePane is left out.
    QList<Platform::ViewController *> viewControllers() const { return m_panes; }
    void setViewControllers(const QList<Platform::ViewController *> &controllers);

    // Whether the toolbar items sit in the middle of the toolbar (default) or at its start.
    bool centersToolbarItems() const { return m_centersToolbarItems; }
    void setCentersToolbarItems(bool centers);

    ToolbarStyle toolbarStyle() const { return m_toolbarStyle; }
    void setToolbarStyle(ToolbarStyle style);

    // Not owned.
    PreferencesWindowDelegate *windowDelegate() const { return m_windowDelegate; }
    void setWindowDelegate(PreferencesWindowDelegate *delegate) { m_windowDelegate = delegate; }

    // Shows the window; the first pane is selected when none is yet.
    void showPreferencesWindow();
    // Makes controller the pane shown (and its toolbar item the selected one). Ignored for a
    // controller that is not one of the panes. The window does not animate pane changes, so
    // animated only documents the caller's wish.
    void selectViewController(Platform::ViewController *controller, bool animated);
    Platform::ViewController *currentViewController() const { return m_current; }

    // The window's toolbar (loads the window).
    QToolBar *toolbar();
    QStringList toolbarItemIdentifiers() const;
    // The highlighted toolbar item; nothing when none is.
    std::optional<QString> selectedToolbarItemIdentifier() const;
    // Highlights the item with that identifier without changing the pane; nothing, or an
    // identifier without item, clears the highlight.
    void setSelectedToolbarItemIdentifier(const std::optional<QString> &identifier);

    // Places the window in the middle of its screen's available area.
    void center();

    // What Undo and Redo act on now: the delegate's answer, or nullptr. The window's Undo and Redo
    // commands ask anew each time they are used.
    UndoManaging *undoManager();
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }

protected:
    void loadWindow() override;

private:
    void rebuildToolbar();
    void fitWindowToCurrentPane();
    static PreferencePane *paneOf(Platform::ViewController *controller);

    QList<Platform::ViewController *> m_panes;
    Platform::ViewController *m_current = nullptr;
    bool m_centersToolbarItems = true;
    ToolbarStyle m_toolbarStyle = ToolbarStyle::automatic;
    PreferencesWindowDelegate *m_windowDelegate = nullptr;
    QPointer<QToolBar> m_toolbar;
    QPointer<QStackedWidget> m_stack;
    QActionGroup *m_itemGroup = nullptr;
    QPointer<QAction> m_undoAction;
    QPointer<QAction> m_redoAction;
};

} // namespace PreferencesWindow
