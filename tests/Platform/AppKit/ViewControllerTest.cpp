#include "Platform/AppKit/ViewController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Platform;

namespace {

class LoggingViewController : public ViewController {
public:
    explicit LoggingViewController(QStringList &log, QString name = "vc") : m_log(log), m_name(std::move(name)) { }

protected:
    void loadView() override
    {
        m_log << m_name + ":loadView";
        setView(new QLabel("content"));
    }
    void viewDidLoad() override { m_log << m_name + ":didLoad"; }
    void viewWillAppear() override { m_log << m_name + ":willAppear"; }
    void viewDidAppear() override { m_log << m_name + ":didAppear"; }
    void viewWillDisappear() override { m_log << m_name + ":willDisappear"; }
    void viewDidDisappear() override { m_log << m_name + ":didDisappear"; }

private:
    QStringList &m_log;
    QString m_name;
};

TEST(ViewControllerTest, ViewLoadsLazilyOnce)
{
    QStringList log;
    LoggingViewController vc(log);
    EXPECT_FALSE(vc.isViewLoaded());
    EXPECT_TRUE(log.isEmpty());
    QWidget *view = vc.view();
    EXPECT_TRUE(qobject_cast<QLabel *>(view));
    EXPECT_EQ(vc.view(), view);
    EXPECT_EQ(log, QStringList({"vc:loadView", "vc:didLoad"}));
}

TEST(ViewControllerTest, ShowAndHideDriveTheAppearanceHooksInOrder)
{
    QStringList log;
    LoggingViewController vc(log);
    QWidget *view = vc.view();
    log.clear();

    view->show();
    view->show();
    EXPECT_TRUE(vc.isViewAppeared());
    view->hide();
    view->hide();
    view->show();
    EXPECT_EQ(log, QStringList({"vc:willAppear", "vc:didAppear", "vc:willDisappear", "vc:didDisappear", "vc:willAppear", "vc:didAppear"}));
    view->hide();
}

TEST(ViewControllerTest, ChildViewsAppearWithTheirParentsWindow)
{
    QStringList log;
    auto *parent = new LoggingViewController(log, "parent");
    auto *child = new LoggingViewController(log, "child");
    parent->addChild(child);
    EXPECT_EQ(child->parentViewController(), parent);
    parent->view()->setLayout(new QVBoxLayout);
    parent->view()->layout()->addWidget(child->view());
    log.clear();

    parent->view()->show();
    EXPECT_TRUE(log.contains("child:didAppear"));
    EXPECT_TRUE(log.contains("parent:didAppear"));
    log.clear();
    parent->view()->hide();
    EXPECT_TRUE(log.contains("child:didDisappear"));
    EXPECT_TRUE(log.contains("parent:didDisappear"));

    // The parent owns its children; the child's view lives in the parent's view.
    QPointer<QWidget> childView = child->view();
    delete parent;
    EXPECT_TRUE(childView.isNull());
}

TEST(ViewControllerTest, RemovingAChildHandsItBack)
{
    QStringList log;
    LoggingViewController parent(log, "parent");
    auto *child = new LoggingViewController(log, "child");
    parent.addChild(child);
    child->removeFromParent();
    EXPECT_TRUE(parent.children().isEmpty());
    EXPECT_EQ(child->parentViewController(), nullptr);
    delete child;
}

} // namespace
