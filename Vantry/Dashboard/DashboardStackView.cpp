#include "Vantry/Dashboard/DashboardStackView.h"

#include <QPainter>

namespace {

// Set on a view this stack hid as it let go of it, so that a stack that takes the view again
// does not mistake it for one its owner hid.
constexpr const char *hiddenOnRemovalProperty = "DashboardStackView_hiddenOnRemoval";

bool hiddenExplicitly(const QWidget *view)
{
    return view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

DashboardStackView::DashboardStackView(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), m_orientation(orientation)
{
    rebuild();
}

void DashboardStackView::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    rebuild();
}

void DashboardStackView::setSpacing(int spacing)
{
    m_spacing = spacing;
    rebuild();
}

void DashboardStackView::setEdgeInsets(const QMargins &insets)
{
    m_insets = insets;
    rebuild();
}

void DashboardStackView::setDistribution(Distribution distribution)
{
    m_distribution = distribution;
    rebuild();
}

void DashboardStackView::setCenteredAcross(bool centered)
{
    m_centeredAcross = centered;
    rebuild();
}

void DashboardStackView::addArrangedView(QWidget *view, Gravity gravity)
{
    insertArrangedView(view, int(m_views[int(gravity)].size()), gravity);
}

void DashboardStackView::insertArrangedView(QWidget *view, int index, Gravity gravity)
{
    if (!view)
        return;
    for (auto &list : m_views)
        list.removeAll(view);
    auto &list = m_views[int(gravity)];
    list.insert(std::clamp<qsizetype>(index, 0, list.size()), view);
    // A view the owner hid stays hidden; any other view shows in the stack.
    const bool hiddenByOwner = hiddenExplicitly(view) && !view->property(hiddenOnRemovalProperty).toBool();
    view->setProperty(hiddenOnRemovalProperty, QVariant());
    if (view->parentWidget() != this)
        view->setParent(this);
    // An arranged view that its owner destroys leaves the stack. Only a member function makes
    // a unique connection; with a lambda the connection is refused.
    connect(view, &QObject::destroyed, this, &DashboardStackView::arrangedViewDestroyed, Qt::UniqueConnection);
    rebuild();
    if (!hiddenByOwner)
        view->show();
}

DashboardStackView::~DashboardStackView()
{
    // The views still arranged go with the stack's children, after its lists have gone.
    for (QWidget *view : arrangedViews())
        disconnect(view, &QObject::destroyed, this, &DashboardStackView::arrangedViewDestroyed);
}

void DashboardStackView::arrangedViewDestroyed(QObject *gone)
{
    // The view is no widget any more; only its address is compared. The layout lets go of its
    // item by itself.
    for (auto &views : m_views)
        views.removeIf([gone](const QWidget *view) { return view == gone; });
}

void DashboardStackView::removeArrangedView(QWidget *view)
{
    bool found = false;
    for (auto &list : m_views)
        found = list.removeAll(view) > 0 || found;
    if (!found)
        return;
    disconnect(view, &QObject::destroyed, this, &DashboardStackView::arrangedViewDestroyed);
    const bool hiddenByOwner = hiddenExplicitly(view);
    view->setParent(nullptr);
    // Every layout the view was put in queued a show of it for the next turn of the event loop;
    // a view without a parent that is not hidden on purpose would come up as a window of its own.
    if (!hiddenByOwner) {
        view->hide();
        view->setProperty(hiddenOnRemovalProperty, true);
    }
    rebuild();
}

void DashboardStackView::removeAllArrangedViews()
{
    const auto all = arrangedViews();
    for (QWidget *view : all)
        removeArrangedView(view);
}

QList<QWidget *> DashboardStackView::arrangedViews() const
{
    return m_views[0] + m_views[1] + m_views[2];
}

DashboardStackView::Gravity DashboardStackView::gravityOf(QWidget *view) const
{
    for (int g = 0; g < 3; ++g) {
        if (m_views[g].contains(view))
            return Gravity(g);
    }
    return Gravity::leading;
}

void DashboardStackView::setUnderlineColor(std::optional<QColor> color)
{
    m_underline = color;
    update();
}

void DashboardStackView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_underline)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), *m_underline);
}

void DashboardStackView::rebuild()
{
    // Layouts cannot be re-oriented in place; a fresh one is cheap for a handful of views.
    delete layout();
    auto *box = new QBoxLayout(m_orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    box->setContentsMargins(m_insets);
    box->setSpacing(m_spacing);
    const Qt::Alignment across = m_centeredAcross ? (m_orientation == Qt::Horizontal ? Qt::AlignVCenter : Qt::AlignHCenter)
                                                  : Qt::Alignment();
    const bool gravity = m_distribution == Distribution::gravityAreas;
    const int stretch = m_distribution == Distribution::fillEqually ? 1 : 0;
    for (int g = 0; g < 3; ++g) {
        if (gravity && g > 0)
            box->addStretch(1);
        for (QWidget *view : m_views[g])
            box->addWidget(view, stretch, across);
    }
}
