#pragma once

#include "Vantry/Shell/Layout/FlippedView.h"

#include "Platform/AppKit/ViewController.h"

#include <QPointer>
#include <QScrollArea>

// Shows one child controller's view in a vertically scrolling document that is as wide as the
// visible area, starts at the top and is at least as tall as the visible area.
class VerticallyScrollingContainerController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit VerticallyScrollingContainerController(QObject *parent = nullptr);

    QScrollArea *scrollView() const { return m_scrollView; }
    FlippedView *flippedView() const { return m_flippedView; }

    Platform::ViewController *viewController() const { return m_viewController; }
    // Replaces the hosted child (null clears it). Every child controller of the container is
    // removed on a change, also those that others added.
    void setViewController(Platform::ViewController *controller);

protected:
    void loadView() override;

private:
    QPointer<QScrollArea> m_scrollView;
    QPointer<FlippedView> m_flippedView;
    QPointer<Platform::ViewController> m_viewController;
};
