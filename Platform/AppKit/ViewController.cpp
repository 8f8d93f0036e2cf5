/*
 * Creates a view on demand, reports its showing and hiding, and keeps a tree of controllers.
 * Whichever way a view arrives, adoptView() records it and installs this object as its event
 * filter, which drives the appearance hooks. Deleting a controller detaches it from its parent and
 * deletes its children.
 */
#include "Platform/AppKit/ViewController.h"

#include <QEvent>

namespace Platform {

ViewController::ViewController(QObject *parent) : QObject(parent) { }

ViewController::~ViewController()
{
    removeFromParent();
    // Iterates over a copy because each child's destructor calls removeFromParent(), which changes
    // m_children.
    const auto children = m_children;
    for (ViewController *child : children)
        delete child;
    // A view placed in another widget belongs to that widget's tree.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

QWidget *ViewController::view()
{
    // m_loading stops a loadView() that calls view() itself from recursing; that inner call gets
    // null until a view is set.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        m_loading = false;
        if (!m_view)
            adoptView(new QWidget);
    }
    if (m_view && !m_didLoad) {
        // Set before the hook runs, so viewDidLoad() can call view() without starting it again.
        m_didLoad = true;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(QWidget *view)
{
    if (m_view == view)
        return;
    if (m_view) {
        m_view->removeEventFilter(this);
        if (!m_view->parentWidget())
            delete m_view.data();
    }
    adoptView(view);
}

void ViewController::adoptView(QWidget *view)
{
    m_view = view;
    // A view that is already showing has appeared; its next hide is a disappearance.
    m_appeared = view && view->isVisible();
    if (view)
        view->installEventFilter(this);
}

void ViewController::loadView()
{
    setView(new QWidget);
}

void ViewController::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged(title);
}

void ViewController::addChild(ViewController *child)
{
    if (!child || child == this || child->m_parentController == this)
        return;
    // Leaving the old parent first keeps the child in one list only, so it is deleted once.
    child->removeFromParent();
    child->m_parentController = this;
    m_children.append(child);
}

void ViewController::removeFromParent()
{
    if (!m_parentController)
        return;
    m_parentController->m_children.removeAll(this);
    m_parentController = nullptr;
}

bool ViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show && !m_appeared) {
            viewWillAppear();
            m_appeared = true;
            viewDidAppear();
        } else if (event->type() == QEvent::Hide && m_appeared) {
            viewWillDisappear();
            m_appeared = false;
            viewDidDisappear();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
