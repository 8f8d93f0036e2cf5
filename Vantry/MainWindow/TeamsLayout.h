#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"

#include <memory>

class TeamsLayoutWrapperController;

// The Teams layout: no recorded data, no timeline; one section holding the Teams page. The only
// layout the user may hide.
class TeamsLayout final : public MainWindowLayoutBase {
    Q_OBJECT
public:
    explicit TeamsLayout(QObject *parent = nullptr);
    ~TeamsLayout() override;

    QString title() const override { return m_title; }
    QIcon tabBarIcon() const override { return m_icon; }
    bool canBeHidden() const override { return true; }
    QString screenName() const override { return QStringLiteral("TeamsLayout"); }
    Rx::Observable<std::vector<DashboardSection>> sections() const override;
    // 0 (not nothing), counting no kind of record.
    Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const override;
    Rx::Observable<std::vector<VantryDatabase::DateRange>> dateRangesForSelectedActivities() const override;

    TeamsLayoutWrapperController &controller() const { return *m_controller; }

private:
    QString m_title;
    QIcon m_icon;
    std::shared_ptr<TeamsLayoutWrapperController> m_controller;
    DashboardSection m_onlySection;
};
