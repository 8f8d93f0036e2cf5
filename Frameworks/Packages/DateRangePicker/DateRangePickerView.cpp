#include "Frameworks/Packages/DateRangePicker/DateRangePickerView.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QToolButton>

namespace DateRangePicker {

DateRangePickerView::DateRangePickerView(QWidget *parent)
    : QWidget(parent), m_now([] { return Platform::Scheduler::shared().now(); }), m_zone(QTimeZone::systemTimeZone()),
      m_back(new QToolButton(this)), m_title(new QToolButton(this)), m_forward(new QToolButton(this)), m_menu(new QMenu(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(VTR("Date range", "Date Range Picker: Accessibility title of the date range control."));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_back->setObjectName(QStringLiteral("dateRangeBack"));
    m_back->setArrowType(Qt::LeftArrow);
    m_back->setAccessibleName(VTR("Previous", "Date Range Picker: Accessibility title of the step-back button."));
    m_back->setToolTip(m_back->accessibleName());
    connect(m_back, &QToolButton::clicked, this, &DateRangePickerView::stepBackward);

    m_title->setObjectName(QStringLiteral("dateRangeTitle"));
    m_title->setPopupMode(QToolButton::InstantPopup);
    m_title->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_title->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &DateRangePickerView::rebuildMenu);

    m_forward->setObjectName(QStringLiteral("dateRangeForward"));
    m_forward->setArrowType(Qt::RightArrow);
    m_forward->setAccessibleName(VTR("Next", "Date Range Picker: Accessibility title of the step-forward button."));
    m_forward->setToolTip(m_forward->accessibleName());
    connect(m_forward, &QToolButton::clicked, this, &DateRangePickerView::stepForward);

    layout->addWidget(m_back);
    layout->addWidget(m_title);
    layout->addWidget(m_forward);
    rebuildMenu();
    refresh();
}

DateRangePickerView::~DateRangePickerView() = default;

void DateRangePickerView::setDateRange(const PickedDateRange &range)
{
    if (range == m_dateRange)
        return;
    m_dateRange = range;
    refresh();
    Q_EMIT dateRangeChanged(range);
}

void DateRangePickerView::setNowProvider(NowProvider now)
{
    m_now = now ? std::move(now) : [] { return Platform::Scheduler::shared().now(); };
    refresh();
}

void DateRangePickerView::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    refresh();
}

Qt::DayOfWeek DateRangePickerView::firstDayOfWeek() const
{
    return locale().firstDayOfWeek();
}

QString DateRangePickerView::title(QDate first, QDate last)
{
    const QLocale locale;
    const QString start = locale.toString(first, dayFormat);
    if (first == last)
        return start;
    return VTRF("%@ – %@", "Date Range Picker: An range from its first to its last day.", start, locale.toString(last, dayFormat));
}

QString DateRangePickerView::title() const
{
    const auto [first, last] = m_dateRange.days(m_now(), m_zone, firstDayOfWeek());
    return title(first, last);
}

QList<DateRangePickerView::Preset> DateRangePickerView::presets() const
{
    using U = CalendarUnit;
    const int h = m_hourShift;
    return {
        {VTR("Today", "Date Range Picker: Menu item: the current day."), PickedDateRange::relative(0, U::Day, h)},
        {VTR("Yesterday", "Date Range Picker: Menu item: the day before today."), PickedDateRange::relative(-1, U::Day, h)},
        {VTR("This Week", "Date Range Picker: Menu item: the current week."), PickedDateRange::relative(0, U::Week, h)},
        {VTR("Last Week", "Date Range Picker: Menu item: the week before this one."), PickedDateRange::relative(-1, U::Week, h)},
        {VTR("This Month", "Date Range Picker: Menu item: the current month."), PickedDateRange::relative(0, U::Month, h)},
        {VTR("Last Month", "Date Range Picker: Menu item: the month before this one."), PickedDateRange::relative(-1, U::Month, h)},
        {VTR("This Year", "Date Range Picker: Menu item: the current year."), PickedDateRange::relative(0, U::Year, h)},
        {VTR("Last 7 Days", "Date Range Picker: Menu item: the seven days up to today."), PickedDateRange::pastDays(7, 0, h)},
        {VTR("Last 30 Days", "Date Range Picker: Menu item: the thirty days up to today."), PickedDateRange::pastDays(30, 0, h)},
    };
}

void DateRangePickerView::rebuildMenu()
{
    m_menu->clear();
    for (const Preset &preset : presets()) {
        QAction *action = m_menu->addAction(preset.title);
        action->setCheckable(true);
        action->setChecked(preset.range == m_dateRange);
        const PickedDateRange range = preset.range;
        connect(action, &QAction::triggered, this, [this, range] { setDateRange(range); });
    }
    m_menu->addSeparator();
    QAction *custom = m_menu->addAction(VTR("Custom Range…", "Date Range Picker: Menu item that opens the expanded picker."));
    connect(custom, &QAction::triggered, this, [this] { openExpandedPicker(); });
}

QDialog *DateRangePickerView::openExpandedPicker()
{
    if (m_expanded) {
        m_expanded->raise();
        return m_expanded;
    }
    const auto [first, last] = m_dateRange.days(m_now(), m_zone, firstDayOfWeek());
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("expandedDateRangePicker"));
    dialog->setWindowTitle(VTR("Custom Range", "Date Range Picker: Title of the expanded picker."));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *form = new QFormLayout(dialog);
    m_expandedFirst = new QDateEdit(first, dialog);
    m_expandedFirst->setCalendarPopup(true);
    m_expandedFirst->setDisplayFormat(dayFormat);
    m_expandedFirst->setAccessibleName(VTR("From", "Date Range Picker: Label of the first day of a custom range."));
    m_expandedLast = new QDateEdit(last, dialog);
    m_expandedLast->setCalendarPopup(true);
    m_expandedLast->setDisplayFormat(dayFormat);
    m_expandedLast->setAccessibleName(VTR("To", "Date Range Picker: Label of the last day of a custom range."));
    form->addRow(m_expandedFirst->accessibleName() + u':', m_expandedFirst);
    form->addRow(m_expandedLast->accessibleName() + u':', m_expandedLast);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { applyExpandedPicker(); });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    m_expanded = dialog;
    dialog->open();
    return dialog;
}

void DateRangePickerView::applyExpandedPicker()
{
    if (!m_expanded || !m_expandedFirst || !m_expandedLast)
        return;
    // absolute() orders the days when they were chosen the wrong way round.
    setDateRange(PickedDateRange::absolute(m_expandedFirst->date(), m_expandedLast->date(), m_hourShift));
    m_expanded->accept();
}

void DateRangePickerView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        stepBackward();
        return;
    case Qt::Key_Right:
        stepForward();
        return;
    case Qt::Key_Home:
        setDateRange(PickedDateRange::relative(0, CalendarUnit::Day, m_hourShift));
        return;
    case Qt::Key_Down:
    case Qt::Key_Space:
        m_title->showMenu();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DateRangePickerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void DateRangePickerView::refresh()
{
    const QString text = title();
    m_title->setText(text);
    m_title->setAccessibleName(VTRF("Date range: %@", "Date Range Picker: Accessibility title of the range button.", text));
}

} // namespace DateRangePicker
