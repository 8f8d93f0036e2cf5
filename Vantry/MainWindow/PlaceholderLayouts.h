#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"

// The Stats layout as the sidebar lists them: their titles, icons and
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

class OverviewLayout final : public EmptyLayout {
    Q_OBJECT
public:
    explicit OverviewLayout(QObject *parent = nullptr);
    static inline const QString mayShowTimelineKey = QStringLiteral("OverviewLayout_mayShowTimeline");
    bool mayShowTimeline() const override;
};
