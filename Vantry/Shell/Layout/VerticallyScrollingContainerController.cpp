/*
 * Builds a frameless scroll area around a document widget and swaps one hosted controller's view
 * in and out of it. The views come from loadView(), which setViewController() asks for before it
 * touches them.
 */
#include "Vantry/Shell/Layout/VerticallyScrollingContainerController.h"

#include "Vantry/Shell/Layout/EdgePinning.h"
#include "Vantry/Shell/Layout/FlippedView.h"

#include <QScrollArea>
#include <QVBoxLayout>

VerticallyScrollingContainerController::VerticallyScrollingContainerController(QObject *parent) : Platform::ViewController(parent) { }

void VerticallyScrollingContainerController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea;
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable: the document takes the visible width and at least the visible height.
    m_scrollView->setWidgetResizable(true);
    layout->addWidget(m_scrollView);
    m_flippedView = new FlippedView;
    auto *documentLayout = new QVBoxLayout(m_flippedView);
    documentLayout->setContentsMargins(0, 0, 0, 0);
    // The document has its layout before it is handed over, as QScrollArea expects; from here on
    // the scroll area owns it.
    m_scrollView->setWidget(m_flippedView);
    setView(root);
}

void VerticallyScrollingContainerController::setViewController(Platform::ViewController *controller)
{
    if (controller == m_viewController)
        return;
    loadViewIfNeeded();
    if (m_viewController && m_viewController->isViewLoaded()) {
        // The old view leaves the document before its controller goes, so the document no longer
        // owns it.
        m_flippedView->layout()->removeWidget(m_viewController->view());
        m_viewController->view()->setParent(nullptr);
    }
    // The hosted child was ours; children that others added go back to them.
    if (m_viewController && m_viewController.data() != controller)
        m_viewController->deleteLater();
    // deleteLater() waits for the event loop, so the old child is still valid in this loop, which
    // runs over a copy of the list.
    const QList<Platform::ViewController *> children = this->children();
    for (Platform::ViewController *child : children)
        child->removeFromParent();
    m_viewController = controller;
    if (!controller)
        return;
    m_flippedView->layout()->addWidget(controller->view());
    addChild(controller);
}
