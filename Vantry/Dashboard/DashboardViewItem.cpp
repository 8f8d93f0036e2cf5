/*
 * Shows one content controller inside a card and rebuilds the card from nothing on each update().
 * setRepresentedObject() stores the contents and calls update(), which empties both stack views,
 * then subscribes to the controller's title, fills the title row and adds the controller's view.
 * The stack views are made in loadView() and the label in viewDidLoad(), so contents set before
 * the view loads are only stored and appear when viewDidLoad() calls update().
 */
#include "Vantry/Dashboard/DashboardViewItem.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

DashboardViewItem::DashboardViewItem(QObject *parent) : Platform::ViewController(parent) { }

DashboardViewItem::~DashboardViewItem()
{
    // The base deletes its children and the views in its tree; the content controller and its
    // view belong to whoever made them.
    empty();
    m_contents.reset();
    // Once empty() has run, the label and the title row may have no parent widget, and then
    // nothing else would delete them. One that still has a parent is left to it.
    if (m_titleLabel && !m_titleLabel->parentWidget())
        delete m_titleLabel.data();
    if (m_titleStackView && !m_titleStackView->parentWidget())
        delete m_titleStackView.data();
}

QVariant DashboardViewItem::representedObject() const
{
    return m_contents ? QVariant::fromValue(*m_contents) : QVariant();
}

void DashboardViewItem::setRepresentedObject(const QVariant &object)
{
    // value() on a variant of another type can yield a default-made Kind, so the exact type is
    // checked first.
    if (object.metaType() == QMetaType::fromType<DashboardSection::Item::Kind>())
        m_contents = object.value<DashboardSection::Item::Kind>();
    else
        m_contents.reset();
    update();
}

void DashboardViewItem::loadView()
{
    auto *root = new QWidget;
    m_mainStackView = new DashboardStackView(Qt::Vertical, root);
    m_mainStackView->setSpacing(0);
    auto *box = new QVBoxLayout(root);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_mainStackView);
    // Made without a parent because update() puts the row into the card only when it has something
    // to show.
    m_titleStackView = new DashboardStackView(Qt::Horizontal);
    m_titleStackView->setDistribution(DashboardStackView::Distribution::gravityAreas);
    setView(root);
}

void DashboardViewItem::viewDidLoad()
{
    m_titleLabel = new QLabel;
    m_titleLabel->setFont(DashboardAppearance::dashboardItemTitle());
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, DashboardAppearance::label());
    m_titleLabel->setPalette(palette);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(false);
    // May shrink below its text rather than push the accessory out of the row; never shrinks
    // vertically.
    m_titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleLabel->setMinimumWidth(1);
    if (m_titleStackView) {
        m_titleStackView->setEdgeInsets(QMargins(6, 0, 6, 6));
        m_titleStackView->setMinimumHeight(24);
        m_titleStackView->setUnderlineColor(DashboardAppearance::cardHeaderUnderline());
    }
    update();
}

void DashboardViewItem::empty()
{
    while (!children().isEmpty())
        children().front()->removeFromParent();
    // Removed views go back unparented to their owners: the content controller, the element
    // that offered them, or this card (title row and label).
    if (m_mainStackView)
        m_mainStackView->removeAllArrangedViews();
    if (m_titleStackView)
        m_titleStackView->removeAllArrangedViews();
    // update() connects anew each time, so without this the old controller would go on rebuilding
    // the card.
    disconnect(m_viewControllerTitleSubscription);
    m_viewControllerTitleSubscription = {};
}

void DashboardViewItem::update()
{
    if (!m_mainStackView || !m_titleStackView)
        return;
    // setFullWidth() only stores the flag, so a change shows at the next update().
    m_mainStackView->setEdgeInsets(m_isFullWidth ? QMargins(0, 8, 0, 0) : QMargins(8, 8, 8, 8));
    empty();
    if (!m_contents || !m_contents->isViewController())
        return;
    Platform::ViewController *vc = m_contents->controller();
    if (!vc)
        return;
    QPointer<DashboardViewItem> card(this);
    // A title change rebuilds the whole card, which drops this connection and makes a new one.
    m_viewControllerTitleSubscription = connect(vc, &Platform::ViewController::titleChanged, this, [card] {
        if (card)
            card->update();
    });

    auto *element = dynamic_cast<DashboardElement *>(vc);
    // An element's own title view wins over the plain title, and it is shown even at full width,
    // where the plain title is left out.
    if (element && element->titleView()) {
        m_titleStackView->addArrangedView(element->titleView(), DashboardStackView::Gravity::leading);
    } else if (!vc->title().isEmpty() && !m_isFullWidth) {
        m_titleLabel->setText(vc->title());
        m_titleStackView->addArrangedView(m_titleLabel, DashboardStackView::Gravity::leading);
    }
    if (element && element->accessoryView())
        m_titleStackView->addArrangedView(element->accessoryView(), DashboardStackView::Gravity::trailing);

    // With neither title nor accessory the row stays out, so the card has no header height or
    // underline.
    if (!m_titleStackView->arrangedViews().isEmpty())
        m_mainStackView->addArrangedView(m_titleStackView);
    m_mainStackView->addArrangedView(vc->view());
    addChild(vc);
}
