#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"
#include "Vantry/MainWindow/OverviewLayout.h" // the Stats layout lives in its own files

// The Stats, Reports and Teams layouts as the sidebar lists them: their titles, icons and
// identifiers, with an empty dashboard until their content is built.
class EmptyLayout : public MainWindowLayoutBase {
    Q_OBJECT
public:
    EmptyLayout(QString title, const QString &iconName, QObject *parent = nullptr);

    QString title() const override { return m_title; }
    QIcon tabBarIcon() const override { return m_icon; }
    QString screenName() const override { return layoutIdentifier(); }
    Rx::Observable<std::vector<DashboardSection>> sections() const override;
    Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const override;

private:
    QString m_title;
    QIcon m_icon;
};

class ReportsLayout final : public EmptyLayout {
    Q_OBJECT
public:
    explicit ReportsLayout(QObject *parent = nullptr);
    static inline const QString mayShowTimelineKey = QStringLiteral("ReportsLayout_mayShowTimeline");
    bool mayShowTimeline() const override;
    // Whether the current report settings filter by billing status.
    Rx::Observable<bool> hasActiveBillingStatusFilter() const { return Rx::Observable<bool>::just(false); }
};

class TeamsLayout final : public EmptyLayout {
    Q_OBJECT
public:
    explicit TeamsLayout(QObject *parent = nullptr);
    bool canBeHidden() const override { return true; }
};
