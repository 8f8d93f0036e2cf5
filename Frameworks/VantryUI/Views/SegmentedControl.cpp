/*
 * Turns a tab bar into a segmented control that tells the user's choices from index changes made
 * by code, and describes it to assistive technology. Input passes through event, which lets
 * QTabBar act first and then compares the current index before and after; an accessibility press
 * goes to chooseSegment instead. Both ways end in segmentChosen. On the accessibility side a tab
 * list makes an interface for a segment when it is first asked for and keeps it by index until the
 * list's own interface goes.
 */
#include "Frameworks/VantryUI/Views/SegmentedControl.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>

namespace VantryUI {

namespace {

QString withoutMnemonics(QString text)
{
    // "&&" is a literal ampersand; a single one marks the mnemonic.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'&')
            text.remove(i, 1);
    return text;
}

// One segment: an interface without an object of its own, reached through the control's.
class SegmentAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentAccessible(SegmentedControl *control, int index) : m_control(control), m_index(index) { }

    // The control may be gone or have lost segments since this interface was made, so the index is
    // checked against the current count on every call.
    bool isValid() const override { return m_control && m_index < m_control->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_control->accessibleTabName(m_index);
            return name.isEmpty() ? withoutMnemonics(m_control->tabText(m_index)) : name;
        }
        case QAccessible::Description:
            return m_control->tabToolTip(m_index);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        // As any widget's: a hidden segment takes no place on the screen.
        if (!isValid() || !m_control->isVisible())
            return {};
        const QRect local = m_control->tabRect(m_index);
        return QRect(m_control->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = m_control->currentIndex() == m_index;
        s.selectable = true;
        s.selected = current;
        s.focusable = true;
        s.focused = current && m_control->hasFocus();
        s.disabled = !m_control->isEnabled() || !m_control->isTabEnabled(m_index);
        s.invisible = !m_control->isVisible() || !m_control->isTabVisible(m_index);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            m_control->chooseSegment(m_index);
    }

private:
    QPointer<SegmentedControl> m_control;
    int m_index;
};

class SegmentedControlAccessible final : public QAccessibleWidget {
public:
    explicit SegmentedControlAccessible(SegmentedControl *control) : QAccessibleWidget(control, QAccessible::PageTabList) { }
    ~SegmentedControlAccessible() override
    {
        // The segment interfaces have no QObject whose end would remove them from Qt's registry,
        // so they are deleted by id here.
        for (QAccessible::Id id : std::as_const(m_segments))
            QAccessible::deleteAccessibleInterface(id);
    }

    SegmentedControl *control() const { return static_cast<SegmentedControl *>(widget()); }

    int childCount() const override { return control()->count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= control()->count())
            return nullptr;
        // operator[] inserts 0 for an index not seen before, and 0 means not registered yet.
        // Registering hands the interface to Qt's cache, so later calls return the same one.
        QAccessible::Id &id = m_segments[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new SegmentAccessible(control(), index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        // Entries stay in the hash when tabs are removed, and the count check keeps them from
        // being reported: with two tabs left, the entry for index 2 gives -1.
        for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it)
            if (it.value() == id && it.key() < control()->count())
                return it.key();
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int index = control()->tabAt(control()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

    // Without a selected tab the current index is -1, which child answers with null.
    QAccessibleInterface *focusChild() const override { return control()->hasFocus() ? child(control()->currentIndex()) : nullptr; }

private:
    mutable QHash<int, QAccessible::Id> m_segments;
};

// Qt asks with the class name of the object and then with those of its base classes; null leaves
// the object to other factories.
QAccessibleInterface *segmentedControlAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(SegmentedControl::staticMetaObject.className()) && object && object->isWidgetType())
        return new SegmentedControlAccessible(static_cast<SegmentedControl *>(object));
    return nullptr;
}

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent) : QTabBar(parent)
{
    // The factory holds for the whole process, so the static lets the first control install it and
    // later ones skip it.
    static const bool installed = [] {
        QAccessible::installFactory(segmentedControlAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) { m_clickedIndex = index; });
}

// Does not pass through event, so the signal is sent here. It is sent even when index is already
// current, as for a click there; a disabled segment or an index out of range is ignored.
void SegmentedControl::chooseSegment(int index)
{
    if (index < 0 || index >= count() || !isTabEnabled(index))
        return;
    setCurrentIndex(index);
    Q_EMIT segmentChosen(index);
}

bool SegmentedControl::event(QEvent *event)
{
    bool leftClick = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        leftClick = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        break;
    default:
        return QTabBar::event(event);
    }
    // The tab bar handles the input; what it changed afterwards was the user's doing.
    const QPointer<SegmentedControl> self(this);
    const int before = currentIndex();
    m_clickedIndex = -1;
    const bool handled = QTabBar::event(event);
    // Slots run during the base call may delete the control; after that no member may be touched.
    if (!self)
        return handled;
    const int after = currentIndex();
    // With segment 1 current, a left click on it leaves before and after at 1, but m_clickedIndex
    // is 1 too, so it counts as chosen again. A right click there does not. A click that moves
    // from 1 to 2 meets both conditions below and still emits once.
    const bool reselected = leftClick && m_clickedIndex >= 0 && m_clickedIndex == after;
    m_clickedIndex = -1;
    if (after >= 0 && (after != before || reselected))
        Q_EMIT segmentChosen(after);
    return handled;
}

} // namespace VantryUI
