/*
 * Shows one pane at a time in a stack under a toolbar, and keeps the checked item, the title and
 * the window size in step with it. Panes and centring set before the window is loaded are only
 * stored; loadWindow() ends in rebuildToolbar(), which reads them. A click on an item selects
 * through selectViewController(), as does the first showing, and that method calls window() before
 * it touches the stack. rebuildToolbar() replaces the items but leaves the shown pane alone.
 */
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowDelegate.h"
#include "Frameworks/Packages/PreferencesWindow/UndoManaging.h"

#include "Platform/AppKit/ViewController.h"
#include "Platform/AppKit/WindowShortcuts.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QSizePolicy>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace PreferencesWindow {

namespace {
const char *const kPaneIdentifierProperty = "preferencePaneIdentifier";
}

PreferencesWindowController::PreferencesWindowController(QObject *parent) : Platform::WindowController(parent) { }

PreferencesWindowController::~PreferencesWindowController()
{
    // The pane views live in the stack, but their controllers are not ours: hand the views back
    // before the window goes, so each controller keeps (and later deletes) its own view.
    if (m_stack) {
        for (Platform::ViewController *pane : std::as_const(m_panes)) {
            QWidget *view = pane->isViewLoaded() ? pane->view() : nullptr;
            // Panes shown earlier have left the stack's layout but still have the stack as parent,
            // so the parent is tested here, not indexOf().
            if (!view || view->parentWidget() != m_stack)
                continue;
            // removeWidget() leaves the stack as the view's parent, and a parent deletes its
            // children, so the parent is cleared as well.
            m_stack->removeWidget(view);
            view->setParent(nullptr);
            view->hide();
        }
    }
}

// Casts across to the second base class and gives null when the controller lacks it.
// setViewControllers() filters on this, so code that walks m_panes uses the result unchecked.
PreferencePane *PreferencesWindowController::paneOf(Platform::ViewController *controller)
{
    return dynamic_cast<PreferencePane *>(controller);
}

void PreferencesWindowController::loadWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("PreferencesWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);

    m_toolbar = new QToolBar(window);
    m_toolbar->setObjectName(QStringLiteral("PreferencesToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The main window's context menu offers this action; disabled, it cannot hide the toolbar.
    m_toolbar->toggleViewAction()->setEnabled(false);
    window->addToolBar(Qt::TopToolBarArea, m_toolbar);

    m_stack = new QStackedWidget(window);
    window->setCentralWidget(m_stack);

    m_undoAction = new QAction(window);
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_undoAction, &QAction::triggered, this, [this] {
        if (UndoManaging *undo = undoManager(); undo && undo->canUndo())
            undo->undo();
    });
    m_redoAction = new QAction(window);
    // The standard Redo keys differ by platform, so Ctrl+Shift+Z is added explicitly.
    m_redoAction->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_redoAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_redoAction, &QAction::triggered, this, [this] {
        if (UndoManaging *undo = undoManager(); undo && undo->canRedo())
            undo->redo();
    });
    // The actions sit in no menu, and a shortcut works only once its action belongs to a widget.
    window->addAction(m_undoAction);
    window->addAction(m_redoAction);
    Platform::closeWithKeyboard(window);

    setWindow(window);
    rebuildToolbar();
}

void PreferencesWindowController::setViewControllers(const QList<Platform::ViewController *> &controllers)
{
    m_panes.clear();
    for (Platform::ViewController *controller : controllers)
        if (controller && paneOf(controller))
            m_panes.append(controller);
    // With the current pane forgotten, the next showPreferencesWindow() selects the first one.
    if (!m_panes.contains(m_current))
        m_current = nullptr;
    if (isWindowLoaded())
        rebuildToolbar();
}

void PreferencesWindowController::setCentersToolbarItems(bool centers)
{
    if (m_centersToolbarItems == centers)
        return;
    m_centersToolbarItems = centers;
    if (isWindowLoaded())
        rebuildToolbar();
}

void PreferencesWindowController::setToolbarStyle(ToolbarStyle style)
{
    m_toolbarStyle = style;
    if (!isWindowLoaded() || !m_toolbar)
        return;
    // The preference style puts the label under a larger icon, as a settings window does.
    m_toolbar->setToolButtonStyle(style == ToolbarStyle::unifiedCompact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(style == ToolbarStyle::preference ? QSize(32, 32) : QSize(24, 24));
}

QToolBar *PreferencesWindowController::toolbar()
{
    window();
    return m_toolbar;
}

void PreferencesWindowController::rebuildToolbar()
{
    if (!m_toolbar)
        return;
    // The check mark lives in the actions deleted below, so its identifier is saved now and
    // applied to the new items at the end. If that pane is gone, no item is checked.
    const std::optional<QString> selected = selectedToolbarItemIdentifier();
    m_toolbar->clear();
    // The actions are children of the group, so this deletes them and their connections too.
    delete m_itemGroup;
    m_itemGroup = new QActionGroup(m_toolbar);
    // Allows no item to be checked, as before the first selection. It also lets a click uncheck
    // the current item; selectViewController(), run by the same click, checks it again.
    m_itemGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    auto addSpacer = [this] {
        auto *spacer = new QWidget(m_toolbar);
        // One spacer on each side shares the free width: 200 pixels of items in a 600-pixel
        // toolbar get about 200 on either side.
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_toolbar->addWidget(spacer);
    };
    if (m_centersToolbarItems)
        addSpacer();
    for (Platform::ViewController *controller : std::as_const(m_panes)) {
        PreferencePane *pane = paneOf(controller);
        const Platform::SymbolImage image = pane->preferenceIcon();
        auto *action = new QAction(pane->preferenceTitle(), m_itemGroup);
        action->setProperty(kPaneIdentifierProperty, pane->preferenceIdentifier());
        action->setObjectName(pane->preferenceIdentifier());
        action->setCheckable(true);
        if (!image.isNull())
            action->setIcon(image.icon());
        QPointer<Platform::ViewController> target(controller);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                selectViewController(target, true);
        });
        m_toolbar->addAction(action);
    }
    if (m_centersToolbarItems)
        addSpacer();
    setSelectedToolbarItemIdentifier(selected);
}

QStringList PreferencesWindowController::toolbarItemIdentifiers() const
{
    QStringList identifiers;
    for (Platform::ViewController *controller : m_panes)
        identifiers.append(paneOf(controller)->preferenceIdentifier());
    return identifiers;
}

std::optional<QString> PreferencesWindowController::selectedToolbarItemIdentifier() const
{
    if (!m_itemGroup)
        return std::nullopt;
    if (const QAction *checked = m_itemGroup->checkedAction())
        return checked->property(kPaneIdentifierProperty).toString();
    return std::nullopt;
}

void PreferencesWindowController::setSelectedToolbarItemIdentifier(const std::optional<QString> &identifier)
{
    if (!m_itemGroup)
        return;
    // setChecked() does not emit triggered(), so this never selects a pane, and
    // selectViewController() can call it without recursion.
    for (QAction *action : m_itemGroup->actions())
        action->setChecked(identifier && action->property(kPaneIdentifierProperty).toString() == *identifier);
}

void PreferencesWindowController::showPreferencesWindow()
{
    window();
    if (!m_current && !m_panes.isEmpty())
        selectViewController(m_panes.constFirst(), false);
    showWindow();
}

void PreferencesWindowController::selectViewController(Platform::ViewController *controller, bool animated)
{
    Q_UNUSED(animated);
    // Members of m_panes have passed the paneOf() filter, so pane below is not null.
    if (!controller || !m_panes.contains(controller))
        return;
    window();
    QWidget *view = controller->view();
    // Only the shown pane is in the stack, so the stack asks for that pane's size alone.
    if (m_current && m_current != controller && m_current->isViewLoaded() && m_stack->indexOf(m_current->view()) >= 0)
        m_stack->removeWidget(m_current->view());
    // Selecting the current pane again adds nothing, but still refreshes the title, check mark and
    // size.
    if (m_stack->indexOf(view) < 0)
        m_stack->addWidget(view);
    m_current = controller;
    m_stack->setCurrentWidget(view);
    PreferencePane *pane = paneOf(controller);
    window()->setWindowTitle(pane->preferenceTitle());
    setSelectedToolbarItemIdentifier(pane->preferenceIdentifier());
    fitWindowToCurrentPane();
}

void PreferencesWindowController::fitWindowToCurrentPane()
{
    QWidget *w = window();
    // Layouts cache their size hints; without this the hint read below could still be that of the
    // previous pane.
    m_stack->updateGeometry();
    if (QLayout *layout = w->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // Each pane takes the size it asks for, below the toolbar; the window keeps its top-left
    // corner, and never grows past its screen.
    QSize size = w->sizeHint().expandedTo(w->minimumSizeHint());
    if (const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        // resize() takes the size without the frame, while the screen limit has to hold the frame
        // too. With 1920x1040 available and a frame adding 16x39, the limit is 1904x1001, so a
        // hint of 800x1200 becomes 800x1001.
        const QSize frameExtra = w->frameGeometry().size() - w->geometry().size();
        size = size.boundedTo(screen->availableGeometry().size() - frameExtra);
    }
    w->resize(size);
}

void PreferencesWindowController::center()
{
    QWidget *w = window();
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = w->frameGeometry();
    // move() places the frame's corner, so the frame is centred, not the content. An 800x600 frame
    // in a 1920x1040 area at the origin goes to (560, 220).
    frame.moveCenter(available.center());
    w->move(frame.topLeft());
}

UndoManaging *PreferencesWindowController::undoManager()
{
    return m_windowDelegate ? m_windowDelegate->windowWillReturnUndoManager(*this) : nullptr;
}

} // namespace PreferencesWindow
