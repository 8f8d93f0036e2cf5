#include "Vantry/MainWindow/DetailLayout.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QTabBar>

namespace {
const QString kSelectedSectionKey = QStringLiteral("DetailLayout_selectedSection");
}

DetailLayout::DetailLayout(QObject *parent)
    : MainWindowLayoutBase(parent), m_modeSegment(new QTabBar),
      m_icon(Platform::SymbolImage::named(QStringLiteral("waveform.path.ecg")).icon())
{
    m_modeSegment->setObjectName(QStringLiteral("modeSegment"));
    m_modeSegment->setDrawBase(false);
    m_modeSegment->addTab(VTR("Unified", "Layout: Details: Title of the unified grouping mode."));
    m_modeSegment->addTab(VTR("Split", "Layout: Details: Title of the split grouping mode."));
    m_modeSegment->addTab(VTR("Chronological", "Layout: Details: Title of the chronological grouping mode."));

    // 1 and 2 are the other modes; anything else (unset, 0, out of range) is the unified mode.
    const auto stored = VantryLegacy::MainAppPreferences::sharedInstance().getInt(kSelectedSectionKey);
    m_activeGroupingMode = stored && (*stored == 1 || *stored == 2) ? int(*stored) : 0;
    m_modeSegment->setCurrentIndex(m_activeGroupingMode);
    // A click is the user's choice; setting the index from code is not, until segmentSelected.
    connect(m_modeSegment, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) {
            m_modeSegment->setCurrentIndex(index);
            segmentSelected(m_modeSegment);
        }
    });
}

DetailLayout::~DetailLayout()
{
    if (m_modeSegment && !m_modeSegment->parent())
        delete m_modeSegment.data();
}

QString DetailLayout::title() const
{
    return VTR("Activities", "Layout: Details: Title for the Details section.");
}

void DetailLayout::setUp(const Rx::Observable<std::vector<DashboardSection>> &noDataSections)
{
    m_disposeBag = Rx::DisposeBag();
    noDataSections.distinctUntilChanged(sectionsEqual).bind(m_sections).disposed(m_disposeBag);
}

QString DetailLayout::screenName() const
{
    QString mode = groupingModeIdentifiers().value(m_activeGroupingMode);
    mode.remove(QStringLiteral("VantryUI."));
    return QStringLiteral("DetailLayout.") + mode;
}

QStringList DetailLayout::groupingModeIdentifiers()
{
    return {QStringLiteral("UnifiedGrouping"), QStringLiteral("SplitGrouping"), QStringLiteral("ChronologicalGrouping")};
}

void DetailLayout::segmentSelected(QObject *)
{
    const int index = m_modeSegment ? m_modeSegment->currentIndex() : 0;
    const QStringList modes = groupingModeIdentifiers();
    if (index < 0 || index >= modes.size())
        return;
    VantryLegacy::MainAppPreferences::sharedInstance().set(index, kSelectedSectionKey);
    m_activeGroupingMode = index;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("DetailLayout.controllerSelected"),
                                             {{QStringLiteral("contentIdentifier"), modes.at(index)}},
                                             VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    Q_EMIT refreshRequested();
    if (MainWindowLayoutDelegate *layoutDelegate = delegate())
        layoutDelegate->layoutScreenNameDidChange();
}
