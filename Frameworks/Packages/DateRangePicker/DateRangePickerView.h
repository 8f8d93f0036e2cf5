#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QDateEdit>
#include <QDialog>
class QMenu;
class QToolButton;

namespace DateRangePicker {

// A date-range control: a step back, the range's title (a menu of common ranges and the
// expanded picker for a custom one), a step forward. Left and Right step while it has the
// focus, Home goes to today. Every change, the user's or the program's, is announced once by
// dateRangeChanged; setting the range it already holds announces nothing.
class DateRangePickerView : public QWidget {
    Q_OBJECT
public:
    // The format of one day in the title.
    static inline const QString dayFormat = QStringLiteral("ddd dd MMM yyyy");

    explicit DateRangePickerView(QWidget *parent = nullptr);
    ~DateRangePickerView() override;

    PickedDateRange dateRange() const { return m_dateRange; }
    void setDateRange(const PickedDateRange &range);

    // The hour shift the menu's ranges are made with.
    int hourShift() const { return m_hourShift; }
    void setHourShift(int hourShift) { m_hourShift = hourShift; }

    // The clock and calendar the title is computed with (replaceable for tests).
    using NowProvider = std::function<QDateTime()>;
    void setNowProvider(NowProvider now);
    void setTimeZone(const QTimeZone &zone);
    QTimeZone timeZone() const { return m_zone; }
    Qt::DayOfWeek firstDayOfWeek() const;

    void stepBackward() { setDateRange(m_dateRange.stepped(-1)); }
    void stepForward() { setDateRange(m_dateRange.stepped(1)); }

    // The title shown: one day, or the first and the last day.
    QString title() const;
    static QString title(QDate first, QDate last);

    // The common ranges the menu offers, in order, with their titles.
    struct Preset {
        QString title;
        PickedDateRange range;
    };
    QList<Preset> presets() const;

    // The expanded picker for a custom range, opened on the current days; null while closed.
    QDialog *openExpandedPicker();
    QDialog *expandedPicker() const { return m_expanded; }
    // Chooses the expanded picker's days, as its OK button does.
    void applyExpandedPicker();

    QToolButton *titleButton() const { return m_title; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *forwardButton() const { return m_forward; }

Q_SIGNALS:
    void dateRangeChanged(const DateRangePicker::PickedDateRange &range);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void rebuildMenu();

    PickedDateRange m_dateRange;
    int m_hourShift = 0;
    NowProvider m_now;
    QTimeZone m_zone;
    QToolButton *m_back;
    QToolButton *m_title;
    QToolButton *m_forward;
    QMenu *m_menu;
    QPointer<QDialog> m_expanded;
    QPointer<QDateEdit> m_expandedFirst;
    QPointer<QDateEdit> m_expandedLast;
};

} // namespace DateRangePicker
