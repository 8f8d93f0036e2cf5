/*
 * Swaps the hosted controller by detaching the old view and child before embedding the new ones.
 * The controllers are held by shared pointers, so Qt parents must not be left to delete them.
 */
#include "Vantry/Dashboard/ContainerController.h"

#include <QVBoxLayout>

ContainerController::ContainerController(QObject *parent) : Platform::ViewController(parent) { }

ContainerController::~ContainerController()
{
    // The hosted controller is shared; the base would delete it as a child.
    setViewController(nullptr);
}

void ContainerController::loadView()
{
    auto *root = new QWidget;
    auto *box = new QVBoxLayout(root);
    box->setContentsMargins(0, 0, 0, 0);
    setView(root);
}

void ContainerController::setViewController(std::shared_ptr<Platform::ViewController> controller)
{
    if (controller == m_viewController)
        return;
    // Checked first so that a view is not asked for merely to be removed.
    if (m_viewController && m_viewController->isViewLoaded()) {
        QWidget *old = m_viewController->view();
        if (old->parentWidget() && old->parentWidget()->layout())
            old->parentWidget()->layout()->removeWidget(old);
        old->setParent(nullptr);
    }
    // Runs while m_viewController still holds the old controller, so the child is alive when it is
    // removed.
    while (!children().isEmpty())
        children().front()->removeFromParent();
    m_viewController = std::move(controller);
    if (!m_viewController)
        return;
    QWidget *embedded = m_viewController->view();
    view()->layout()->addWidget(embedded); // fills the container on every edge
    embedded->show();
    addChild(m_viewController.get());
}
