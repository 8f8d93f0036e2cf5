#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QTabBar>

// The Activities layout of the main window: the recorded activities, grouped in one of three
// modes chosen with modeSegment.
class DetailLayout final : public MainWindowLayoutBase {
    Q_OBJECT
public:
    explicit DetailLayout(QObject *parent = nullptr);
    ~DetailLayout() override;

    QString title() const override;
    QIcon tabBarIcon() const override { return m_icon; }
    // "DetailLayout." and the selected grouping mode's identifier.
    QString screenName() const override;
    Rx::Observable<std::vector<DashboardSection>> sections() const override { return m_sections.asObservable(); }
    Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const override
    {
        return m_totalVisibleDuration.asObservable();
    }
    bool mayShowTimeline() const override { return true; }
    bool batchCreateTaskPreviewEnabled() const override { return true; }
    QWidget *accessoryView() const override { return m_modeSegment; }

    // What the dashboard shows while the window has nothing to list: the explanation's section.
    void setUp(const Rx::Observable<std::vector<DashboardSection>> &noDataSections);

    // One segment per grouping mode, in mode order. Owned by the layout until a window takes it.
    QTabBar *modeSegment() const { return m_modeSegment; }
    // The identifiers of the grouping modes, in segment order.
    static QStringList groupingModeIdentifiers();
    int activeGroupingMode() const { return m_activeGroupingMode; }

    // Takes the selected segment of modeSegment as the grouping mode: stores it under
    // "DetailLayout_selectedSection", switches to it, logs "DetailLayout.controllerSelected" and
    // asks the window to refresh; tells the delegate of the new screen name. The sender is not read.
    void segmentSelected(QObject *sender);

Q_SIGNALS:
    void refreshRequested();

private:
    QPointer<QTabBar> m_modeSegment;
    QIcon m_icon;
    int m_activeGroupingMode = 0;
    Rx::BehaviorRelay<std::vector<DashboardSection>> m_sections{{}};
    Rx::BehaviorRelay<TotalVisibleDuration> m_totalVisibleDuration{{}};
    Rx::DisposeBag m_disposeBag;
};
