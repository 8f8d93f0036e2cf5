/*
 * Shows the selected projects, the time span and the total duration, with a button that creates
 * the suggested time entries and room for one accessory view. The prepare method subscribes to the
 * sources; most values are stored in a member and followed by refresh, which rebuilds the texts
 * and the button from the members, so the sources may report in any order. The accessory view is
 * handled apart from that, directly in its subscription. Both paths emit sizeChanged when
 * something appears or goes.
 */
#include "Frameworks/VantryUI/Views/ProjectAndTimeHeaderView.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace VantryUI {

// The texts are set to plain format because project titles are free text: a "<" in one must not be
// taken for markup. The final refresh gives the header its texts before prepare has been called.
ProjectAndTimeHeaderView::ProjectAndTimeHeaderView(QWidget *parent)
    : QWidget(parent), m_title(new QLabel(this)), m_detail(new QLabel(this)), m_create(new QPushButton(this)),
      m_accessoryLayout(new QHBoxLayout)
{
    setObjectName(QStringLiteral("projectAndTimeHeader"));
    auto *layout = new QHBoxLayout(this);
    auto *texts = new QVBoxLayout;
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setFont(Appearance::fonts.heading());
    m_title->setTextFormat(Qt::PlainText);
    m_detail->setObjectName(QStringLiteral("headerDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    layout->addLayout(texts, 1);
    m_create->setObjectName(QStringLiteral("headerCreateTimeEntries"));
    // Hidden explicitly, so that isHidden answers true from the start and refresh can compare
    // against it.
    m_create->setVisible(false);
    connect(m_create, &QPushButton::clicked, this, [this] {
        // The previews are read at the time of the click, so the button creates the latest ones
        // received.
        if (m_db)
            BatchCreateTasksBehavior::create(*m_db, m_previews);
    });
    layout->addWidget(m_create);
    layout->addLayout(m_accessoryLayout);
    refresh();
}

ProjectAndTimeHeaderView::~ProjectAndTimeHeaderView() = default;

// Can be called again with other sources. The database is kept as a plain pointer, so it must stay
// valid for as long as the button can be clicked; with null the button is not offered.
void ProjectAndTimeHeaderView::prepare(
    VantryDatabase::PotentiallyMutableDatabase *db, Rx::Observable<std::optional<double>> totalVisibleDuration,
    Rx::Observable<std::vector<VantryDatabase::Project>> selectedProjects, Rx::Observable<VantryDatabase::DateRange> dateRange,
    Rx::Observable<std::optional<VantryDatabase::DateRange>> timeFilter, Rx::Observable<bool> batchCreateTaskPreviewEnabled,
    Rx::Observable<std::vector<BatchCreateTaskPreview>> batchCreateTaskPreview, Rx::Observable<QPointer<QWidget>> accessoryView)
{
    // The new bag replaces the old one first, so subscriptions of an earlier call do not go on
    // writing into the same members.
    m_disposeBag = Rx::DisposeBag();
    m_db = db;
    QPointer<ProjectAndTimeHeaderView> weak(this);
    // Makes a subscriber for a given member: it stores the value there and refreshes. The view is
    // captured as a QPointer, which reads as null once the view is destroyed, so a late value is
    // dropped.
    const auto keep = [weak](auto member) {
        return [weak, member](const auto &value) {
            if (!weak)
                return;
            weak.data()->*member = value;
            weak->refresh();
        };
    };
    m_disposeBag.insert(totalVisibleDuration.subscribe(keep(&ProjectAndTimeHeaderView::m_duration)));
    m_disposeBag.insert(selectedProjects.subscribe(keep(&ProjectAndTimeHeaderView::m_projects)));
    m_disposeBag.insert(dateRange.subscribe([weak](const VantryDatabase::DateRange &range) {
        if (weak) {
            weak->m_range = range;
            weak->refresh();
        }
    }));
    m_disposeBag.insert(timeFilter.subscribe(keep(&ProjectAndTimeHeaderView::m_filter)));
    m_disposeBag.insert(batchCreateTaskPreviewEnabled.subscribe(keep(&ProjectAndTimeHeaderView::m_previewEnabled)));
    m_disposeBag.insert(batchCreateTaskPreview.subscribe(keep(&ProjectAndTimeHeaderView::m_previews)));
    m_disposeBag.insert(accessoryView.subscribe([weak](const QPointer<QWidget> &view) {
        // The same view reported again changes nothing and causes no new layout round.
        if (!weak || weak->m_accessory == view)
            return;
        // The former view is only hidden and keeps its place in the layout. Going from A to B and
        // back to A therefore finds A still there, and it is shown without being added twice.
        // Adding a view to the layout also makes it a child of this header.
        if (weak->m_accessory)
            weak->m_accessory->hide();
        weak->m_accessory = view;
        if (view) {
            // A layout shown again brings back the view the header holds already.
            if (weak->m_accessoryLayout->indexOf(view) < 0)
                weak->m_accessoryLayout->addWidget(view);
            view->show();
        }
        Q_EMIT weak->sizeChanged();
    }));
}

// The shift and the zone are parameters, so the result depends on no setting but the default
// locale, which supplies the day and month names.
QString ProjectAndTimeHeaderView::dateRangeText(const VantryDatabase::DateRange &range, int hourShift, const QTimeZone &zone)
{
    const QLocale locale;
    // Days as the user counts them: those starting at the "Start new days at" hour. The end
    // is exclusive: a range ending where a day starts ends the day before.
    const QDate first = DateRangePicker::PickedDateRange::logicalDay(range.start(), hourShift, zone);
    // With days starting at 4:00, a range from 3 May 4:00 to 5 May 4:00 has its last millisecond
    // at 3:59:59.999 on 5 May, which still belongs to 4 May, so the text runs from 3 to 4 May.
    const QDate last = DateRangePicker::PickedDateRange::logicalDay(range.end().addMSecs(-1), hourShift, zone);
    const QString format = QStringLiteral("ddd dd MMM yyyy");
    // Using >= also covers an empty range that begins where a day starts: its last day comes out
    // one before the first, and only the first is shown.
    return first >= last ? locale.toString(first, format)
                         : locale.toString(first, format) + QStringLiteral(" – ") + locale.toString(last, format);
}

void ProjectAndTimeHeaderView::refresh()
{
    QStringList titles;
    for (const VantryDatabase::Project &project : m_projects)
        titles << project.title;
    m_title->setText(titles.isEmpty() ? VTR("All Activities", "Header: Title when no project is selected.")
                                      : titles.join(QStringLiteral(", ")));
    QStringList detail;
    // A time filter takes the place of the overall range; the two are not intersected.
    const std::optional<VantryDatabase::DateRange> shown = m_filter ? m_filter : m_range;
    if (shown && shown->isValid())
        detail << dateRangeText(*shown, VantryLegacy::MainAppPreferences::sharedInstance().hourShift(), QTimeZone::systemTimeZone());
    // Tests whether there is a duration, not whether it is above zero: a total of 0 is still
    // shown.
    if (m_duration)
        detail << VantryDatabase::DurationFormatter::format(*m_duration, VantryDatabase::DurationFormatter::Abbreviated);
    m_detail->setText(detail.join(QStringLiteral(" · ")));
    m_detail->setAccessibleName(m_detail->text());
    const bool offer = m_previewEnabled && !m_previews.empty() && m_db;
    // The text is set even while the button is hidden, so it is right when it appears. The count
    // of 0 is never seen, because offer requires at least one preview.
    m_create->setText(m_previews.size() == 1 ? VTR("Create 1 Time Entry", "Header: Button that creates the one suggested time entry.")
                                             : VTRF("Create %@ Time Entries", "Header: Button that creates the suggested time entries.",
                                                    QString::number(m_previews.size())));
    // True just when the button's state has to change: hidden but offered, or shown but no longer
    // offered. This keeps sizeChanged from being emitted on every refresh. isVisible would not do
    // here, as it is also false while the window itself is not shown.
    if (m_create->isHidden() == offer) {
        m_create->setVisible(offer);
        Q_EMIT sizeChanged();
    }
}

} // namespace VantryUI
