#include "Frameworks/VantryUI/Timeline/TimelineAccessibility.h"

#include "Frameworks/VantryUI/Timeline/TimelineView.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace VantryUI {

// One element: an interface without an object of its own, reached through the timeline's.
class TimelineItemAccessible final : public QAccessibleInterface {
public:
    TimelineItemAccessible(TimelineContainerView *container, int index) : m_container(container), m_index(index) { }

    bool isValid() const override { return m_container && hit().has_value(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_container ? m_container->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_container.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        const auto h = hit();
        if (!h)
            return {};
        switch (t) {
        case QAccessible::Name:
            return m_container->element(*h)->element.title();
        case QAccessible::Description:
            return m_container->accessibleDescription(*h);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        const auto h = hit();
        if (!h)
            return {};
        const auto *e = m_container->element(*h);
        const QRectF local = m_container->geometryNow().elementRect(h->row, *e,
                                                                    e->running ? std::max(e->endMs, m_container->nowMs()) : e->endMs);
        return QRect(m_container->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        const auto h = hit();
        const auto selected = m_container ? m_container->selectedElement() : std::nullopt;
        s.selected = h && selected && selected->row == h->row && selected->index == h->index;
        s.invisible = !m_container || !m_container->visibleRect().intersects(rect().translated(-m_container->mapToGlobal(QPoint(0, 0))));
        return s;
    }

private:
    std::optional<TimelineContainerView::Hit> hit() const { return m_container ? m_container->hitForFlatIndex(m_index) : std::nullopt; }

    QPointer<TimelineContainerView> m_container;
    int m_index;
};

class TimelineContainerAccessible final : public QAccessibleWidget {
public:
    explicit TimelineContainerAccessible(TimelineContainerView *container) : QAccessibleWidget(container, QAccessible::List) { }

    TimelineContainerView *container() const { return static_cast<TimelineContainerView *>(widget()); }

    int childCount() const override { return container()->elementCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        auto *view = container();
        const int elements = view->elementCount();
        if (index >= elements)
            return QAccessibleWidget::child(index - elements);
        if (index < 0 || std::size_t(index) >= view->accessibleIds.size())
            return nullptr;
        unsigned &id = view->accessibleIds[std::size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new TimelineItemAccessible(view, index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *view = container();
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        for (std::size_t i = 0; i < view->accessibleIds.size(); ++i)
            if (view->accessibleIds[i] == id)
                return int(i);
        const int other = QAccessibleWidget::indexOfChild(child);
        return other < 0 ? -1 : other + view->elementCount();
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        auto *view = container();
        if (const auto hit = view->elementAt(view->mapFromGlobal(QPoint(x, y))))
            return child(view->flatIndex(*hit));
        return QAccessibleWidget::childAt(x, y);
    }
};

namespace {

QAccessibleInterface *timelineAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("VantryUI::TimelineContainerView") && object && object->isWidgetType())
        return new TimelineContainerAccessible(static_cast<TimelineContainerView *>(object));
    return nullptr;
}

} // namespace

void installTimelineAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(timelineAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace VantryUI
