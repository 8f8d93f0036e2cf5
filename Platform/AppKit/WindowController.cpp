/*
 * Creates a window on demand, fills it with the view of a content controller and keeps its
 * geometry under an autosave name. window() loads the window, then installs the content and
 * restores the frame before windowDidLoad() runs, so that hook finds both in place. The event
 * filter that setWindow() puts on the window does the rest: it asks for permission to close, and
 * saves the frame on closing, moving and resizing. The frame store is shared by all controllers in
 * the process.
 */
#include "Platform/AppKit/WindowController.h"

#include "Platform/AppKit/ViewController.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QVBoxLayout>

namespace Platform {

namespace {

const char *const controllerProperty = "Platform.WindowController";

QHash<QString, QRect> &memoryFrames()
{
    static QHash<QString, QRect> frames;
    return frames;
}

WindowController::FrameLoader &frameLoader()
{
    static WindowController::FrameLoader loader;
    return loader;
}

WindowController::FrameSaver &frameSaver()
{
    static WindowController::FrameSaver saver;
    return saver;
}

} // namespace

WindowController::WindowController(QObject *parent) : QObject(parent) { }

WindowController::~WindowController()
{
    // The content view lives inside the window; let the window take it down first.
    delete m_window.data();
    // If the view sat in the window it is gone by now, and the controller's QPointer to it is
    // null, so it is not deleted twice.
    delete m_contentViewController;
}

QWidget *WindowController::window()
{
    if (!m_window && !m_loading) {
        m_loading = true;
        loadWindow();
        m_loading = false;
        if (!m_window)
            setWindow(new QWidget);
    }
    // Runs once. If the window is destroyed later, window() loads another, and setWindow() then
    // installs content and frame itself without a second windowDidLoad().
    if (m_window && !m_didLoad) {
        m_didLoad = true;
        installContent();
        restoreFrame();
        windowDidLoad();
    }
    return m_window;
}

void WindowController::setWindow(QWidget *window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
    m_window = window;
    if (!window)
        return;
    window->setProperty(controllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    window->installEventFilter(this);
    // During the first load this is left to window(), which does it after loadWindow() has
    // returned.
    if (m_didLoad) {
        installContent();
        restoreFrame();
    }
}

WindowController *WindowController::controllerOfWindow(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return nullptr;
    auto *controller = qobject_cast<WindowController *>(window->property(controllerProperty).value<QObject *>());
    // A window keeps the property after its controller handed it over; only the owner counts.
    return controller && controller->m_window == window ? controller : nullptr;
}

void WindowController::loadWindow()
{
    setWindow(new QWidget);
}

void WindowController::showWindow()
{
    QWidget *w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

void WindowController::setContentViewController(ViewController *controller)
{
    if (m_contentViewController == controller)
        return;
    ViewController *previous = m_contentViewController;
    m_contentViewController = controller;
    if (previous) {
        // Detaching the view keeps the window from deleting it and leaves it parentless, which
        // makes the ViewController destructor delete it. isViewLoaded() is asked first because
        // view() would otherwise create a view just to throw it away.
        if (QWidget *old = previous->isViewLoaded() ? previous->view() : nullptr)
            old->setParent(nullptr);
        delete previous;
    }
    if (m_window && m_didLoad)
        installContent();
}

void WindowController::installContent()
{
    if (!m_window || !m_contentViewController)
        return;
    QWidget *content = m_contentViewController->view();
    if (auto *main = qobject_cast<QMainWindow *>(m_window.data())) {
        if (main->centralWidget() != content) {
            // QMainWindow deletes the central widget it replaces; the old controller already let go.
            main->setCentralWidget(content);
        }
        return;
    }
    auto *layout = qobject_cast<QVBoxLayout *>(m_window->layout());
    if (!layout) {
        delete m_window->layout();
        layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Deleting a layout item leaves its widget alive; widgets other than the content are detached
    // from the window, not destroyed.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && widget != content)
            widget->setParent(nullptr);
        delete item;
    }
    layout->addWidget(content);
    // A child added to a window that is already showing stays hidden until it is shown explicitly.
    if (m_window->isVisible())
        content->show();
}

QString WindowController::title() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void WindowController::setTitle(const QString &title)
{
    window()->setWindowTitle(title);
}

void WindowController::setFrameAutosaveName(const QString &name)
{
    m_autosaveName = name;
    if (m_window && m_didLoad)
        restoreFrame();
}

void WindowController::setFrameStore(FrameLoader loader, FrameSaver saver)
{
    frameLoader() = std::move(loader);
    frameSaver() = std::move(saver);
}

std::optional<QRect> WindowController::savedFrame(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // An installed loader has the last word: when it finds nothing, the in-memory frames are not
    // consulted.
    if (frameLoader())
        return frameLoader()(name);
    const auto &frames = memoryFrames();
    if (auto found = frames.constFind(name); found != frames.constEnd())
        return *found;
    return std::nullopt;
}

void WindowController::restoreFrame()
{
    const auto frame = savedFrame(m_autosaveName);
    // A rectangle without a positive width and height, such as 0 x 0, is ignored.
    if (!frame || !frame->isValid())
        return;
    m_window->setGeometry(*frame);
}

void WindowController::saveFrame()
{
    if (m_autosaveName.isEmpty() || !m_window)
        return;
    const QRect frame = m_window->geometry();
    if (frameSaver())
        frameSaver()(m_autosaveName, frame);
    else
        memoryFrames().insert(m_autosaveName, frame);
}

bool WindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Close:
            if (!windowShouldClose()) {
                event->ignore();
                // Returning true keeps the event from the window, and ignoring it makes
                // QWidget::close() report that the window stayed open.
                return true;
            }
            saveFrame();
            Q_EMIT windowWillClose();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Geometry set while hidden, as by restoreFrame() before the first show, is not
            // written back.
            if (m_window->isVisible())
                saveFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
