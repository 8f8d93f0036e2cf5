#pragma once

#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"

#include <QPointer>
#include <QTimeZone>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace VantryUI {

// The header above the dashboard: what is shown (the selected projects, or all activities),
// for which days and how long in total, an accessory view of the layout, and the offer to
// turn the previewed suggestions into time entries.
class ProjectAndTimeHeaderView : public QWidget {
    Q_OBJECT
public:
    static inline const QString sizeChangedNotification = QStringLiteral("ProjectAndTimeHeaderView.sizeChangedNotification");

    // "Sun 27 Dec 2026", or first and last day: the days that the days starting at hourShift
    // o'clock in the zone make of the range.
    static QString dateRangeText(const VantryDatabase::DateRange &range, int hourShift, const QTimeZone &zone);

    explicit ProjectAndTimeHeaderView(QWidget *parent = nullptr);
    ~ProjectAndTimeHeaderView() override;

    // Follows the streams until prepared again (or destroyed); all deliver on the main thread.
    void prepare(VantryDatabase::PotentiallyMutableDatabase *db, Rx::Observable<std::optional<double>> totalVisibleDuration,
                 Rx::Observable<std::vector<VantryDatabase::Project>> selectedProjects, Rx::Observable<VantryDatabase::DateRange> dateRange,
                 Rx::Observable<std::optional<VantryDatabase::DateRange>> timeFilter, Rx::Observable<bool> batchCreateTaskPreviewEnabled,
                 Rx::Observable<std::vector<BatchCreateTaskPreview>> batchCreateTaskPreview,
                 Rx::Observable<QPointer<QWidget>> accessoryView);
    // Lets go of the streams of the last prepare; what is shown stays.
    void stopFollowing() { m_disposeBag = Rx::DisposeBag(); }

    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *createButton() const { return m_create; }
    // The current layout's accessory view, shown at the header's end; null without one.
    QWidget *accessoryView() const { return m_accessory; }

Q_SIGNALS:
    // Posted whenever the header's height may have changed.
    void sizeChanged();

private:
    void refresh();

    VantryDatabase::PotentiallyMutableDatabase *m_db = nullptr;
    QLabel *m_title;
    QLabel *m_detail;
    QPushButton *m_create;
    QHBoxLayout *m_accessoryLayout;
    QPointer<QWidget> m_accessory;
    std::optional<double> m_duration;
    std::vector<VantryDatabase::Project> m_projects;
    std::optional<VantryDatabase::DateRange> m_range;
    std::optional<VantryDatabase::DateRange> m_filter;
    bool m_previewEnabled = false;
    std::vector<BatchCreateTaskPreview> m_previews;
    Rx::DisposeBag m_disposeBag;
};

} // namespace VantryUI
