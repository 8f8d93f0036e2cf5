// Dashboard cards: what their title row shows, how they take and give back their content, and
// the container and column that hold them.
#include "Vantry/Dashboard/ContainerController.h"
#include "Vantry/Dashboard/DashboardStackView.h"
#include "Vantry/Dashboard/DashboardViewItem.h"
#include "Vantry/Dashboard/StackedDashboardItemView.h"
#include "Vantry/Dashboard/TrivialCollectionViewItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>

namespace {

using Kind = DashboardSection::Item::Kind;

class Element : public Platform::ViewController, public DashboardElement {
public:
    QWidget *titleView() const override { return title.get(); }
    QWidget *accessoryView() const override { return accessory.get(); }
    std::shared_ptr<QWidget> title;
    std::shared_ptr<QWidget> accessory;
};

std::shared_ptr<Platform::ViewController> titled(const QString &title)
{
    auto vc = std::make_shared<Platform::ViewController>();
    vc->setTitle(title);
    return vc;
}

struct Card {
    Card(bool fullWidth = false)
    {
        item.setFullWidth(fullWidth);
        item.loadViewIfNeeded();
    }
    void show(std::shared_ptr<Platform::ViewController> vc)
    {
        item.setRepresentedObject(QVariant::fromValue(Kind::viewController(std::move(vc))));
    }
    bool hasTitleRow() const { return item.mainStackView()->arrangedViews().contains(item.titleStackView()); }
    QList<QWidget *> titleViews() const { return item.titleStackView()->arrangedViews(); }
    DashboardViewItem item;
};

TEST(DashboardViewItemTest, ShowsTheControllerUnderItsTitleAsAChild)
{
    Card card;
    auto vc = titled("Projects");
    card.show(vc);
    EXPECT_TRUE(card.hasTitleRow());
    EXPECT_EQ(card.titleViews(), QList<QWidget *>{card.item.titleLabel()});
    EXPECT_EQ(card.item.titleLabel()->text(), "Projects");
    EXPECT_EQ(card.item.mainStackView()->arrangedViews().last(), vc->view());
    EXPECT_EQ(vc->parentViewController(), &card.item);
    EXPECT_EQ(card.item.mainStackView()->edgeInsets(), QMargins(8, 8, 8, 8));

    vc->setTitle("Apps");
    EXPECT_EQ(card.item.titleLabel()->text(), "Apps");
}

TEST(DashboardViewItemTest, FullWidthCardsDropTheLabelButKeepElementViews)
{
    Card card(true);
    card.show(titled("Projects"));
    EXPECT_FALSE(card.hasTitleRow());
    EXPECT_EQ(card.item.mainStackView()->edgeInsets(), QMargins(0, 8, 0, 0));

    auto element = std::make_shared<Element>();
    element->setTitle("ignored");
    element->title = std::make_shared<QWidget>();
    element->accessory = std::make_shared<QPushButton>();
    card.show(element);
    ASSERT_TRUE(card.hasTitleRow());
    EXPECT_EQ(card.item.titleStackView()->views(DashboardStackView::Gravity::leading), QList<QWidget *>{element->title.get()});
    EXPECT_EQ(card.item.titleStackView()->views(DashboardStackView::Gravity::trailing), QList<QWidget *>{element->accessory.get()});
}

TEST(DashboardViewItemTest, AnUntitledControllerFillsTheCardWithoutATitleRow)
{
    Card card;
    auto vc = titled("");
    card.show(vc);
    EXPECT_FALSE(card.hasTitleRow());
    EXPECT_EQ(card.item.mainStackView()->arrangedViews(), QList<QWidget *>{vc->view()});
}

TEST(DashboardViewItemTest, EmptiesForNothingSimpleViewsAndForeignValuesAndGivesTheControllerBack)
{
    const QVariant values[] = {QVariant(), QVariant::fromValue(Kind::simpleView(std::make_shared<QWidget>())), QVariant(42)};
    for (const QVariant &value : values) {
        Card card;
        auto vc = titled("Projects");
        card.show(vc);
        card.item.setRepresentedObject(value);
        EXPECT_TRUE(card.item.mainStackView()->arrangedViews().isEmpty());
        EXPECT_TRUE(card.item.children().isEmpty());
        EXPECT_EQ(vc->parentViewController(), nullptr);
        EXPECT_EQ(vc->view()->parentWidget(), nullptr);
        vc->setTitle("no longer observed");
        EXPECT_TRUE(card.item.mainStackView()->arrangedViews().isEmpty());

        // The same controller then shows in another card.
        Card other;
        other.show(vc);
        EXPECT_EQ(vc->parentViewController(), &other.item);
    }
}

TEST(DashboardViewItemTest, ReleasingACardLeavesItsControllerIntact)
{
    auto vc = titled("Projects");
    {
        Card card;
        card.show(vc);
    }
    EXPECT_EQ(vc->parentViewController(), nullptr);
    ASSERT_TRUE(vc->isViewLoaded());
    EXPECT_EQ(vc->view()->parentWidget(), nullptr);
}

TEST(ContainerControllerTest, ExchangesItsChildAndFillsItsView)
{
    ContainerController container;
    auto first = titled("first"), second = titled("second");
    container.setViewController(first);
    EXPECT_EQ(first->view()->parentWidget(), container.view());
    EXPECT_EQ(container.children(), QList<Platform::ViewController *>{first.get()});

    container.setViewController(first); // the same again changes nothing
    EXPECT_EQ(container.children().size(), 1);

    container.setViewController(second);
    EXPECT_EQ(first->view()->parentWidget(), nullptr);
    EXPECT_EQ(first->parentViewController(), nullptr);
    EXPECT_EQ(second->view()->parentWidget(), container.view());
    EXPECT_EQ(container.children(), QList<Platform::ViewController *>{second.get()});

    container.setViewController(nullptr);
    EXPECT_TRUE(container.children().isEmpty());
    EXPECT_EQ(second->view()->parentWidget(), nullptr);
}

TEST(StackedDashboardItemViewTest, MakesOneCardPerControllerInOrder)
{
    auto a = titled("a"), b = titled("b");
    {
        StackedDashboardItemView stack({a, b});
        ASSERT_EQ(stack.items().size(), 2u);
        EXPECT_EQ(stack.orientation(), Qt::Vertical);
        EXPECT_EQ(stack.spacing(), 0);
        EXPECT_EQ(stack.distribution(), DashboardStackView::Distribution::fillEqually);
        EXPECT_EQ(stack.arrangedViews(), (QList<QWidget *>{stack.items()[0]->view(), stack.items()[1]->view()}));
        EXPECT_EQ(a->parentViewController(), stack.items()[0].get());
        EXPECT_FALSE(stack.items()[0]->isFullWidth());
    }
    EXPECT_EQ(a->parentViewController(), nullptr);

    StackedDashboardItemView empty({});
    EXPECT_TRUE(empty.arrangedViews().isEmpty());
}

} // namespace

namespace {

TEST(TrivialCollectionViewItemTest, ShowsOneViewAtATimeAndEmptiesForAnythingElse)
{
    TrivialCollectionViewItem cell;
    cell.loadViewIfNeeded();
    auto first = std::make_shared<QWidget>(), second = std::make_shared<QWidget>();
    cell.setRepresentedObject(QVariant::fromValue(first));
    EXPECT_EQ(cell.subview(), first.get());
    EXPECT_EQ(first->parentWidget(), cell.view());

    cell.setRepresentedObject(QVariant::fromValue(second));
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(second->parentWidget(), cell.view());

    cell.setRepresentedObject(QVariant(7));
    EXPECT_EQ(cell.subview(), nullptr);
    EXPECT_EQ(second->parentWidget(), nullptr);
    EXPECT_FALSE(cell.representedObject().isValid());
}

// Views that their owners destroy leave the stack: their places are not read again (the
// sanitizer would tell), and arranging them makes no connection that Qt refuses with a warning.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

TEST(DashboardStackViewTest, AnArrangedViewThatGoesLeavesTheStack)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        DashboardStackView stack(Qt::Horizontal);
        auto *kept = new QWidget;
        auto *going = new QWidget;
        stack.addArrangedView(kept);
        stack.addArrangedView(going, DashboardStackView::Gravity::trailing);
        stack.addArrangedView(going, DashboardStackView::Gravity::trailing); // arranged again: still one connection
        delete going;
        EXPECT_EQ(stack.arrangedViews(), QList<QWidget *>{kept});
        stack.setSpacing(4); // lays out what is left
        auto *handedBack = new QWidget;
        stack.addArrangedView(handedBack);
        stack.removeArrangedView(handedBack);
        delete handedBack;
        EXPECT_EQ(stack.arrangedViews(), QList<QWidget *>{kept});
    } // the stack goes with a view still arranged
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A view taken out of a stack in the same turn of the event loop as it was laid out there must
// not come up as a window of its own when the layout's queued show arrives; taken back, it shows
// again, while a view its owner hid stays hidden.
TEST(DashboardStackViewTest, AViewLetGoOfNeverShowsAsAWindowAndShowsAgainWhenTakenBack)
{
    QWidget window;
    DashboardStackView stack(Qt::Vertical, &window);
    window.show();
    QWidget card;
    QWidget hiddenByOwner;
    hiddenByOwner.hide();
    // The layouts' queued shows, and only those of these two views.
    const auto deliverQueuedCalls = [&] {
        QCoreApplication::sendPostedEvents(&card, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(&hiddenByOwner, QEvent::MetaCall);
    };
    stack.addArrangedView(&card);
    stack.addArrangedView(&hiddenByOwner);
    stack.setSpacing(4); // lays the views out again
    stack.removeArrangedView(&card);
    stack.removeArrangedView(&hiddenByOwner);
    deliverQueuedCalls();
    EXPECT_FALSE(card.isVisible());
    EXPECT_FALSE(hiddenByOwner.isVisible());

    DashboardStackView other(Qt::Horizontal, &window);
    other.show();
    other.addArrangedView(&card);
    other.addArrangedView(&hiddenByOwner);
    deliverQueuedCalls();
    EXPECT_TRUE(card.isVisible());
    EXPECT_FALSE(card.isWindow());
    EXPECT_FALSE(hiddenByOwner.isVisible());
    other.removeArrangedView(&card);
    other.removeArrangedView(&hiddenByOwner);
}
