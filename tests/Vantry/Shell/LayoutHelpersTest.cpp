#include "Vantry/Shell/Layout/EdgeMask.h"
#include "Vantry/Shell/Layout/EdgePinning.h"
#include "Vantry/Shell/Layout/FatalMethodNotImplemented.h"
#include "Vantry/Shell/Layout/FlippedView.h"
#include "Vantry/Shell/Layout/ScrollEventForwardingView.h"
#include "Vantry/Shell/Layout/VerticallyScrollingContainerController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QWheelEvent>

namespace {

using Pin = EdgePinning::Pin;
using Edge = EdgePinning::Edge;

TEST(LayoutHelpersTest, EdgeMaskIsABitSet)
{
    EdgeMask mask{EdgeMask::leading(), EdgeMask::top()};
    EXPECT_EQ(mask.rawValue, 5);
    EXPECT_TRUE(mask.contains(EdgeMask::top()));
    EXPECT_FALSE(mask.contains(EdgeMask{EdgeMask::top(), EdgeMask::bottom()}));
    EXPECT_TRUE(mask.isSubset(EdgeMask::all()));
    EXPECT_TRUE(mask.isDisjoint(EdgeMask{EdgeMask::trailing(), EdgeMask::bottom()}));
    EXPECT_EQ(mask.symmetricDifference(EdgeMask::all()).rawValue, 10);
    EXPECT_EQ(EdgeMask::all().subtracting(mask).rawValue, 10);

    const auto inserted = mask.insert(EdgeMask{EdgeMask::top(), EdgeMask::bottom()});
    EXPECT_TRUE(inserted.first);
    EXPECT_EQ(inserted.second.rawValue, 12);
    EXPECT_FALSE(mask.insert(EdgeMask::top()).first);
    EXPECT_EQ(mask.remove(EdgeMask{EdgeMask::top(), EdgeMask::trailing()}), EdgeMask::top());
    EXPECT_EQ(mask.remove(EdgeMask::trailing()), std::nullopt);
    EXPECT_EQ(mask.update(EdgeMask::all()), (EdgeMask{EdgeMask::leading(), EdgeMask::bottom()}));
    EXPECT_EQ(mask, EdgeMask::all());

    const EdgeMask high(16);
    EXPECT_EQ(high.rawValue, 16);
    EXPECT_FALSE(high.isEmpty());
    EXPECT_TRUE(EdgeMask().isEmpty());
}

TEST(LayoutHelpersTest, PinEdgesMakesOnePinPerChosenEdgeAndFollowsTheOtherView)
{
    const struct {
        const char *name;
        EdgeMask edges;
        EdgeInsets insets;
        QList<Pin> pins;
        QRect frame; // in a 200 x 100 parent, own size 50 x 20
    } cases[] = {
        {"empty mask", EdgeMask(), {}, {}, QRect(0, 0, 50, 20)},
        {"bit above bottom", EdgeMask(16), {}, {}, QRect(0, 0, 50, 20)},
        {"all", EdgeMask::all(), {}, {{Edge::leading, 0}, {Edge::trailing, 0}, {Edge::top, 0}, {Edge::bottom, 0}}, QRect(0, 0, 200, 100)},
        {"leading and trailing", EdgeMask(3), {0, 8, 0, 8}, {{Edge::leading, 8}, {Edge::trailing, -8}}, QRect(8, 0, 184, 20)},
        {"top and bottom", EdgeMask(12), {4, 0, 4, 0}, {{Edge::top, 4}, {Edge::bottom, -4}}, QRect(0, 4, 50, 92)},
        {"trailing, top and bottom",
         EdgeMask(14),
         {1, 2, 3, 4},
         {{Edge::trailing, -4}, {Edge::top, 1}, {Edge::bottom, -3}},
         QRect(146, 1, 50, 96)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.resize(200, 100);
        QWidget view(&parent);
        view.setGeometry(0, 0, 50, 20);
        pinEdges(&view, &parent, c.edges, c.insets);
        EXPECT_TRUE(EdgePinning::isManaged(&view));
        EXPECT_EQ(EdgePinning::pins(&view), c.pins);
        EXPECT_EQ(view.geometry(), c.frame);
    }

    QWidget parent;
    parent.resize(200, 100);
    QWidget view(&parent);
    pinEdges(&view, &parent, EdgeMask::all(), {10, 10, 10, 10});
    parent.show();
    parent.resize(300, 150);
    EXPECT_EQ(view.geometry(), QRect(10, 10, 280, 130));
}

TEST(LayoutHelpersTest, FatalMessageNamesTheFileAndFunction)
{
    EXPECT_EQ(fatalMethodNotImplementedMessage(QStringLiteral("Vantry/WelcomeView.cpp"), QStringLiteral("init(coder:)")),
              QStringLiteral("Method Vantry/WelcomeView.cpp:init(coder:) not implemented"));
    EXPECT_DEATH(fatalMethodNotImplemented(QStringLiteral("Vantry/X.cpp"), QStringLiteral("init(coder:)")),
                 "Fatal error: Method Vantry/X.cpp:init\\(coder:\\) not implemented");
}

class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

TEST(LayoutHelpersTest, ScrollEventsGoToTheTargetWhileItLives)
{
    ScrollEventForwardingView view;
    auto *target = new WheelCounter;
    view.setScrollEventTarget(target);
    QWheelEvent event(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &event);
    EXPECT_EQ(target->wheels, 1);
    delete target;
    EXPECT_EQ(view.scrollEventTarget(), nullptr);
    QWheelEvent again(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &again); // base handling, no crash
    EXPECT_TRUE(FlippedView().isFlipped());
}

TEST(LayoutHelpersTest, ContainerHostsOneChildAndDropsEveryChildOnAChange)
{
    VerticallyScrollingContainerController container;
    container.view()->resize(300, 200);
    EXPECT_TRUE(container.scrollView()->widgetResizable());
    EXPECT_EQ(container.scrollView()->widget(), container.flippedView());

    auto *first = new Platform::ViewController;
    container.setViewController(first);
    EXPECT_EQ(first->parentViewController(), &container);
    EXPECT_EQ(first->view()->parentWidget(), container.flippedView());

    container.setViewController(first); // the same: nothing changes
    EXPECT_EQ(container.children().size(), 1);

    Platform::ViewController other;
    container.addChild(&other);
    auto *second = new Platform::ViewController;
    container.setViewController(second);
    EXPECT_EQ(container.children(), QList<Platform::ViewController *>{second});
    EXPECT_EQ(other.parentViewController(), nullptr);

    container.setViewController(nullptr);
    EXPECT_TRUE(container.children().isEmpty());
    EXPECT_EQ(container.viewController(), nullptr);
    delete second;
}

} // namespace
