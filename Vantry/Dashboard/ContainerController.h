#pragma once

#include "Vantry/Dashboard/DashboardSection.h"

#include "Platform/AppKit/ViewController.h"

#include <memory>

// Hosts one exchangeable child controller, filling its view, and offers stored title and
// accessory views to the card that shows it.
class ContainerController : public Platform::ViewController, public DashboardElement {
    Q_OBJECT
public:
    explicit ContainerController(QObject *parent = nullptr);
    ~ContainerController() override;

    const std::shared_ptr<Platform::ViewController> &viewController() const { return m_viewController; }
    void setViewController(std::shared_ptr<Platform::ViewController> controller);

    QWidget *titleView() const override { return m_titleView.get(); }
    void setTitleView(std::shared_ptr<QWidget> view) { m_titleView = std::move(view); }
    QWidget *accessoryView() const override { return m_accessoryView.get(); }
    void setAccessoryView(std::shared_ptr<QWidget> view) { m_accessoryView = std::move(view); }

protected:
    void loadView() override;

private:
    std::shared_ptr<Platform::ViewController> m_viewController;
    std::shared_ptr<QWidget> m_titleView;
    std::shared_ptr<QWidget> m_accessoryView;
};
