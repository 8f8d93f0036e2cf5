/*
 * Builds the statistics screen from cards: totals, small charts, one large chart and the lists of
 * applications and projects. The constructor reads the stored chart mode, creates the card
 * controllers and lays out one section whose cards and sizes follow from that mode. setUp() then
 * connects the cards to the activity data: lists and ranges narrowed by the timeline pass through
 * m_timeGroupedActivityList, and from there partly through m_timeUnitGroupedActivityList, into the
 * cards. Keyboard focus decides which list supplies the selected date ranges. On request the
 * layout also draws a productivity chart into an image for sharing.
 */
#include "Vantry/MainWindow/OverviewLayout.h"

#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/Dashboard/AppListAndPieChartController.h"
#include "Vantry/Dashboard/BarChartData.h"
#include "Vantry/Dashboard/DashboardAppearance.h"
#include "Vantry/Dashboard/ProjectListAndPieChartController.h"
#include "Vantry/Dashboard/StackedDashboardItemView.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/LevelGrouping.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QChart>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;
using VantryUI::TimeGroupingMode;
using Item = DashboardSection::Item;
using FractionAndMinWidth = Item::FractionAndMinWidth;

namespace {

// shareImageGeometry() measures with this font and renderShareImage() draws with it. Both have to
// use the same one, or the title no longer fits the header height that was reserved for it.
QFont shareImageTitleFont()
{
    return VantryUI::Appearance::fonts.heading();
}

QString colorName(const QColor &color)
{
    // HexArgb writes the alpha first, so opaque red becomes #ffff0000 and a translucent label
    // colour keeps its transparency in the rich text.
    return color.name(QColor::HexArgb);
}

// Without a font the style sets just the colour, and the text takes its size from the surrounding
// label. A font passed here needs a size in points, because pointSizeF() returns -1 for one that
// was sized in pixels.
QString spanStyle(const std::optional<QFont> &font, const QColor &color)
{
    QString style = QStringLiteral("color:%1;").arg(colorName(color));
    if (font)
        style += QStringLiteral("font-size:%1pt;font-weight:%2;").arg(font->pointSizeF()).arg(int(font->weight()));
    return style;
}

QString span(const QString &text, const std::optional<QFont> &font, const QColor &color)
{
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" inside the first value would be taken for a marker. Escaping the text
    // keeps characters such as < and & from being read as markup.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(spanStyle(font, color), text.toHtmlEscaped());
}

std::shared_ptr<QWidget> stackedView(std::vector<std::shared_ptr<Platform::ViewController>> cards)
{
    return std::make_shared<StackedDashboardItemView>(cards);
}

} // namespace

// The score card holds its delegate weakly; this forwards to the layout while it exists.
class OverviewLayout::ScoreShareImageDelegate final : public ProductivityScoreControllerDelegate {
public:
    explicit ScoreShareImageDelegate(OverviewLayout *layout) : m_layout(layout) { }
    std::optional<QImage> productivityScoreShareImage() override
    {
        return m_layout ? m_layout->productivityScoreShareImage() : std::nullopt;
    }

private:
    QPointer<OverviewLayout> m_layout;
};

OverviewLayout::ChartMode OverviewLayout::chartModeFromStoredValue(std::optional<qint64> stored)
{
    // The range is tested on the 64-bit value before the cast, so a missing, negative or too large
    // preference falls back to manySmallCharts and the switches over ChartMode meet known values.
    if (stored && *stored >= 0 && *stored <= 2)
        return ChartMode(*stored);
    return ChartMode::manySmallCharts;
}

// The order of the result is the order of the items in the section. The totals come first and the
// large chart, applications and projects last, with the mode's own cards between them: five cards
// for oneSmallChart, six for manySmallCharts and four for oneLargeChart.
std::vector<OverviewLayout::Card> OverviewLayout::sectionCards(ChartMode mode)
{
    std::vector<Card> cards{Card::totals};
    switch (mode) {
    case ChartMode::oneSmallChart:
        cards.push_back(Card::averagePerUnit);
        break;
    case ChartMode::manySmallCharts:
        cards.push_back(Card::perWeekday);
        cards.push_back(Card::perHour);
        break;
    case ChartMode::oneLargeChart:
        break;
    }
    cards.insert(cards.end(), {Card::largeChart, Card::applications, Card::projects});
    return cards;
}

// The fractions and constants are matched so that neighbouring cards fill a row exactly. With
// manySmallCharts at width 1000, the totals take 150, weekday and hour cards 250 - 75 = 175 each
// and the large chart 500, which makes 1000. At 800 the totals and two cards of 400 - 75 = 325
// fill the first row, and the large chart gets a row of its own. A changed constant has to be made
// up for in the other cards of the row.
Item::WidthSizingMode OverviewLayout::widthSizing(Card card, ChartMode mode)
{
    // (fraction, plus constant, required total width): the first entry the width reaches.
    const auto fractions = [](FractionAndMinWidth wide, FractionAndMinWidth narrow) {
        return Item::WidthSizingMode::conditionalFractions({wide, narrow});
    };
    switch (card) {
    case Card::totals:
        return fractions({0, 150, 900}, {0, 150, 0});
    case Card::averagePerUnit:
        // This card takes the place of the weekday and hour cards together: at width 1000 it gets
        // 500 - 150 = 350, the same as their 175 + 175.
        return fractions({0.5, -150, 900}, {1.0, -150, 0});
    case Card::perWeekday:
    case Card::perHour:
        return fractions({0.25, -75, 900}, {0.5, -75, 0});
    case Card::largeChart:
        // In this mode no small card stands beside the totals, so the large chart takes all that
        // their 150 leaves: 850 at width 1000. In the other modes it gets half the width, or a
        // full row below 900.
        if (mode == ChartMode::oneLargeChart)
            return fractions({1.0, -150, 900}, {1.0, -150, 0});
        return fractions({0.5, 0, 900}, {1.0, 0, 0});
    case Card::applications:
    case Card::projects:
        break;
    }
    return fractions({0.5, 0, 900}, {1.0, 0, 0});
}

// From a width of 900 on, the two rows share the container's height: 0.3 plus 100 for the charts
// and 0.7 minus 100 for the lists. At a height of 800 that is 340 and 460, together 800. Narrower
// windows stack more rows, so there the charts get a fixed 260. The 900 has to stay equal to the
// limit in widthSizing(), since both switch to the same arrangement.
Item::HeightSizingMode OverviewLayout::heightSizing(Card card)
{
    using Height = Item::HeightSizingMode;
    if (card == Card::applications || card == Card::projects)
        return Height::conditionalOnWidth(
            {{900, Height::fractionOfContainer(0.7, -100)}, {0, Height::fractionOfContainer(0.3, 0, std::nullopt, 400)}});
    return Height::conditionalOnWidth({{900, Height::fractionOfContainer(0.3, 100)}, {0, Height::fixed(260)}});
}

OverviewLayout::MetricText OverviewLayout::smallChartNoDataText(const QString &text)
{
    // The leading :: selects the free function that produces the HTML. Without it the name would
    // resolve to this method itself.
    return {::smallChartNoDataText(text), text};
}

// Builds the HTML and the plain text side by side, so both have to be extended together. If the
// formatter gives "10 hr" and "5 hr" and the mode is titled "day", the plain text is "10 hr", a
// line break and "5 hr per day". A total of 0 is still a value and gets formatted; an absent one
// is left out, and with both absent the no-data text is returned.
OverviewLayout::MetricText OverviewLayout::totalTimeText(std::optional<double> total, std::optional<double> averagePerUnit,
                                                         TimeGroupingMode mode)
{
    // Durations as the totals read elsewhere ("2 hr 30 min").
    const VantryDatabase::DurationFormatter formatter(4);
    QString html;
    QString plain;
    if (total) {
        const QString text = formatter.format(*total);
        html += span(text, std::nullopt, DashboardAppearance::label());
        plain += text;
    }
    if (averagePerUnit) {
        if (!plain.isEmpty()) {
            // Closes the div that the return statement opens around the whole text and starts a
            // second one, which that statement's closing tag then ends. Without a total there is
            // nothing to separate, and the average stays in the outer div.
            html += QStringLiteral("</div><div align=\"center\" style=\"margin-top:6px;\">");
            plain += QLatin1Char('\n');
        }
        const QString average = formatter.format(*averagePerUnit);
        const QString suffix = Platform::format(
            VTR(" per %@", "Layout: Overview: Suffix for e.g. '5h per day'. The initial space is intentional."),
            {VantryUI::shortTitle(mode)});
        const QFont small = DashboardAppearance::overviewMetricSmallExplanation();
        html += span(average, small, DashboardAppearance::label());
        html += span(suffix, small, DashboardAppearance::overviewSmallMetricExtra());
        plain += average + suffix;
    }
    if (plain.isEmpty())
        return smallChartNoDataText(VantryUI::GraphEmptyMessage::noData());
    return {QStringLiteral("<div align=\"center\">%1</div>").arg(html), plain};
}

OverviewLayout::MetricText OverviewLayout::totalTimeText(const VantryUI::GraphDataHolder<VantryUI::TimeGrouper> &holder)
{
    // Data that has not loaded yet takes the same path as absent values and ends in the no-data
    // text, so data() is read just for a loaded holder.
    if (!holder.contents.isLoaded())
        return totalTimeText(std::nullopt, std::nullopt, holder.grouper.mode());
    const auto &data = holder.contents.data();
    return totalTimeText(data.total, data.averagePerUnit, holder.grouper.mode());
}

QString OverviewLayout::timePerUnitTitle(TimeGroupingMode mode)
{
    return Platform::format(VTR("Time per %@", "Layout: Overview: Title of the overview section that charts time per calendar unit."),
                            {VantryUI::shortTitle(mode)});
}

TimeGroupingMode OverviewLayout::timeGroupingModeFor(const VantryDatabase::DateRange &range)
{
    return VantryUI::timeGroupingMode(range);
}

// Finds the controller whose tree view is exactly the focused widget. A null focus fails the cast
// and gives null, as does a focused widget inside a tree, such as an editor, because parents are
// not searched. Controllers without an outline view are skipped.
ActivityListController *OverviewLayout::controllerWithOutline(const QWidget *focus,
                                                              const std::vector<ActivityListController *> &controllers)
{
    if (!qobject_cast<const QTreeView *>(focus))
        return nullptr;
    for (ActivityListController *controller : controllers)
        if (controller && controller->outlineView() && controller->outlineView() == focus)
            return controller;
    return nullptr;
}

QString OverviewLayout::shareImageTitle(bool weekdayChartHasData)
{
    return weekdayChartHasData
               ? VTR("Most productive weekdays:", "Layout: Overview: Title for an image to share the productivity score per day of week.")
               : VTR("Most productive hours:", "Layout: Overview: Title for an image to share the productivity score per hour.");
}

OverviewLayout::ShareImageGeometry OverviewLayout::shareImageGeometry(const ShareImageInput &input)
{
    ShareImageGeometry geometry;
    geometry.horizontalMargin = std::max(input.leftContentOffset, 10.0);
    geometry.verticalMargin = std::max(input.topContentOffset, 10.0);
    const double my = geometry.verticalMargin;
    geometry.header = QFontMetricsF(shareImageTitleFont()).height() + 2 * my;
    const auto lineHeight = [&](const ChartSharing::Subtitle &line) { return QFontMetricsF(line.font).height() + 2 * my; };
    // The taller of the two lines counts.
    if (input.madeWithLine)
        geometry.footer = std::max(lineHeight(*input.madeWithLine), 0.0);
    // The website line replaces the first height when it is at least as tall. With neither line
    // present the footer keeps its initial value and the chart gets that space.
    if (input.websiteLine && lineHeight(*input.websiteLine) >= geometry.footer)
        geometry.footer = lineHeight(*input.websiteLine);
    // The 240 repeats the height in renderShareImage(), and the two must change together. Large
    // margins can bring the result to zero or below, which is why the chart is drawn there only
    // when its height is positive.
    geometry.chartHeight = 240 - geometry.header - geometry.footer;
    return geometry;
}

// Draws in a space of 400 by 240 units that is scaled by 3, so the image has 1200 by 720 pixels.
// Everything apart from the title is optional: without a chart or footer lines the picture still
// comes out, and nothing is returned only when the image cannot be allocated.
std::optional<QImage> OverviewLayout::renderShareImage(const ShareImageInput &input)
{
    constexpr double width = 400;
    constexpr double height = 240;
    constexpr double scale = 3;
    const ShareImageGeometry geometry = shareImageGeometry(input);
    const double mx = geometry.horizontalMargin;
    const double my = geometry.verticalMargin;
    const double header = geometry.header;
    const double chartHeight = geometry.chartHeight;
    const QFont titleFont = shareImageTitleFont();
    const QFontMetricsF titleMetrics(titleFont);

    QImage image(int(width * scale), int(height * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // A new QImage has uninitialised pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the image is changed further and returned,
        // as a QImage should not be handed on while it is being painted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        // Shared pictures are always light, whatever the desktop's scheme.
        painter.fillRect(QRectF(0, 0, width, height), Qt::white);
        const auto drawLine = [&](const ChartSharing::Subtitle &line, bool atRight) {
            const QFontMetricsF metrics(line.font);
            painter.setFont(line.font);
            painter.setPen(line.color);
            const double x = atRight ? width - mx - metrics.horizontalAdvance(line.text) : mx;
            // drawText() places the baseline at this point, not the lower edge. Subtracting the
            // descent keeps letters such as g and y above the bottom margin.
            painter.drawText(QPointF(x, height - my - metrics.descent()), line.text);
        };
        if (input.madeWithLine)
            drawLine(*input.madeWithLine, false);
        if (input.websiteLine)
            drawLine(*input.websiteLine, true);
        if (input.chartView && chartHeight > 0) {
            QWidget *chart = input.chartView;
            // The chart on screen is itself resized for the picture, so its geometry is kept here
            // and put back afterwards. An early return between the two would leave the visible
            // card at the picture's size.
            const QRect previous = chart->geometry();
            chart->resize(int(width), int(chartHeight));
            painter.save();
            // Moves the chart below the header. The surrounding save and restore keep the shift
            // away from the title, which is drawn afterwards in the image's own coordinates.
            painter.translate(0, header);
            // DrawChildren without DrawWindowBackground leaves out the widget's own window
            // background, so the white filled in above remains behind the chart.
            chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.restore();
            chart->setGeometry(previous);
        }
        painter.setFont(titleFont);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(QRectF(mx, my, width - 2 * mx, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, input.title);
    }
    // Set after painting, because a painter opened on an image with a device pixel ratio applies
    // that ratio itself. Together with scale(3, 3) the drawing would come out nine times as large.
    // Viewers that honour the ratio show the picture at 400 by 240.
    image.setDevicePixelRatio(scale);
    return image;
}

// Prepares everything that does not depend on a database: preferences, controllers, titles and the
// section. The cards stay without data until setUp() runs.
OverviewLayout::OverviewLayout(QObject *parent)
    : MainWindowLayoutBase(parent),
      m_title(VTR("Stats", "Layout: Overview: Title for the screen that shows various statistics about how the user uses "
                           "their computer.")),
      m_icon(Platform::SymbolImage::named(QStringLiteral("chart.pie")).icon())
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    m_mayShowTimeline = preferences.getBool(mayShowTimelineKey).value_or(false);
    // The mode is read before the section is built because it decides the cards and their widths,
    // and setUp() later feeds the cards by the same member. Both have to see one value, or a
    // visible card could be left without data.
    m_chartMode = chartModeFromStoredValue(preferences.getInt(chartModeKey));

    // All controllers are created in each mode, even those whose cards are not placed. setUp() and
    // the share image can therefore use them without a null check.
    m_perAppController = std::make_shared<AppListAndPieChartController>();
    m_perProjectController = std::make_shared<ProjectListAndPieChartController>();
    m_largeChartController = std::make_shared<LargeChartController>();
    m_totalTimeController = std::make_shared<SmallChartController>();
    m_totalProductivityScoreController = std::make_shared<ProductivityScoreController>();
    m_averagePerUnitController = std::make_shared<AveragePerUnitController>();
    m_timePerHourOfDayController = std::make_shared<SmallChartController>();
    m_timePerDayOfWeekController = std::make_shared<SmallChartController>();
    m_productivityScorePerHourOfDayController = std::make_shared<SmallChartController>();
    m_productivityScorePerDayOfWeekController = std::make_shared<SmallChartController>();

    m_perAppController->setTitle(VTR("Applications", "Layout: Overview: Title of the overview card that shows a per-app pie chart."));
    m_perProjectController->setTitle(
        VTR("Projects & Time Entries", "Layout: Overview: Title of the overview card that shows a per-project list with time entries."));
    m_largeChartController->setTitle(VTR("Time", "Layout: Overview: Placeholder title for a chart showing time."));
    m_totalTimeController->setTitle(VTR("Total time", "Layout: Overview: Title of the overview card that show the total time."));
    m_totalProductivityScoreController->setTitle(
        VTR("Productivity score", "Layout: Overview: Title for a chart showing productivity score."));
    m_timePerHourOfDayController->setTitle(
        VTR("Most active hours", "Layout: Overview: Title of the overview card that charts time per hour of day."));
    m_timePerDayOfWeekController->setTitle(
        VTR("Most active weekdays", "Layout: Overview: Title of the overview card that charts time per weekday."));
    m_productivityScorePerHourOfDayController->setTitle(
        VTR("Most productive hours", "Layout: Overview: Title of the overview card that charts productivity score per hour of day."));
    m_productivityScorePerDayOfWeekController->setTitle(
        VTR("Most productive weekdays", "Layout: Overview: Title of the overview card that charts productivity score per weekday."));

    // Maps a card to its content. Two cards are stacks of two controllers: the totals pair time
    // with the score, and the weekday and hour cards each pair an activity chart with a
    // productivity chart. The controllers must exist by now, since the items take them as they are
    // at this point.
    const auto kindOf = [this](Card card) {
        switch (card) {
        case Card::totals:
            return Item::Kind::simpleView(stackedView({m_totalTimeController, m_totalProductivityScoreController}));
        case Card::averagePerUnit:
            return Item::Kind::viewController(m_averagePerUnitController);
        case Card::perWeekday:
            return Item::Kind::simpleView(stackedView({m_timePerDayOfWeekController, m_productivityScorePerDayOfWeekController}));
        case Card::perHour:
            return Item::Kind::simpleView(stackedView({m_timePerHourOfDayController, m_productivityScorePerHourOfDayController}));
        case Card::largeChart:
            return Item::Kind::viewController(m_largeChartController);
        case Card::applications:
            return Item::Kind::viewController(m_perAppController);
        case Card::projects:
            break;
        }
        return Item::Kind::viewController(m_perProjectController);
    };
    // Items are built just for the cards of the stored mode, and the lambda runs once for each, so
    // no stacked view is made for a card that is not shown.
    for (Card card : sectionCards(m_chartMode))
        m_firstSection.items.push_back(Item{kindOf(card), widthSizing(card, m_chartMode), heightSizing(card), false});

    // The member keeps the delegate alive. The score card holds it weakly, so a local pointer
    // would be gone at the end of the constructor and sharing would find no delegate.
    m_scoreShareImageDelegate = std::make_shared<ScoreShareImageDelegate>(this);
    m_totalProductivityScoreController->setDelegate(m_scoreShareImageDelegate);
}

OverviewLayout::~OverviewLayout()
{
    // QObject drops its connections only in its own destructor, after the members here are gone.
    // Widgets losing focus while the cards are torn down could otherwise still call focusChanged()
    // on a half-destroyed layout.
    disconnect(m_focusConnection);
    // Subscriptions reach into the cards; they end first.
    m_disposeBag = Rx::DisposeBag();
}

Rx::Observable<std::vector<VantryDatabase::DateRange>> OverviewLayout::dateRangesForSelectedActivities() const
{
    using Ranges = std::vector<VantryDatabase::DateRange>;
    // flatMapLatest drops the previous list's stream as soon as another list is selected, so
    // ranges from a list that lost the selection no longer arrive. With no list selected, one
    // empty vector is sent, which clears what subscribers had before.
    return m_selectedController.asObservable().flatMapLatest([](ActivityListController *controller) {
        return controller ? controller->dateRangesForSelectedActivities().asObservable() : Rx::Observable<Ranges>::just({});
    });
}

// Connects the cards to the data and is meant to run once per layout: it appends to
// m_availableControllers, adds subscriptions to the dispose bag and overwrites m_focusConnection.
// The database must outlive those subscriptions, because one of them keeps a bare pointer to it.
void OverviewLayout::setUp(VantryDatabase::PotentiallyMutableDatabase &db, QObject *mainWindowController,
                           Rx::Observable<VantryDatabase::DateRange> dateRange, const VantryUI::ActivityListViewModel &activityList,
                           const VantryUI::UnfilteredActivityListViewModel &unfilteredActivityList,
                           Rx::Observable<VantryUI::ProjectSelection> selectedProjects,
                           Rx::Observable<std::vector<DashboardSection>> noDataSections, QWidget *window, Platform::DispatchQueue &queue)
{
    m_mainWindowController = mainWindowController;
    QPointer<OverviewLayout> weak(this);
    // The no-data explanation, while there is one, stands in for the statistics.
    noDataSections
        .map([weak](const std::vector<DashboardSection> &explanation) {
            // A non-empty explanation replaces the whole section list. An empty one brings back
            // the section built in the constructor, so the same cards return with their state.
            if (!explanation.empty())
                return explanation;
            return weak ? std::vector<DashboardSection>{weak->m_firstSection} : std::vector<DashboardSection>{};
        })
        .bind(m_sections)
        .disposed(m_disposeBag);

    const auto active = this->active().asObservable();
    // Every statistic here counts activities of any length.
    const auto noThreshold = Rx::Observable<std::chrono::milliseconds>::just(0ms);
    // The statistics follow the timeline's selection, when the timeline is shown and has one.
    const auto apps = activityList.timeFilteredAppActivities().asObservable().filter(
        [](const VantryUI::AppActivityList &list) { return bool(list); });
    // Null lists are dropped here and for the applications and projects, so the steps below can
    // rely on a list being present and start with the first real one.
    const auto tasks = activityList.timeFilteredTaskActivities().asObservable().filter(
        [](const VantryUI::TaskActivityList &list) { return bool(list); });
    // One shared stream feeds the applications card, the projects card and the grouped statistics.
    // The replay hands the latest range to those that subscribe later, so all of them count over
    // the same period.
    const auto countedRange = activityList.timeFilteredDateRange(dateRange).shareReplay(1);
    const auto projects = db.combinedProjectsHolderRelay().asObservable().filter(
        [](const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &holder) { return bool(holder); });

    // Applications card.
    m_appHolder = std::make_shared<VantryUI::FlatActivityHolder>();
    // The holder groups the activities by application and is handed to the card right after. The
    // range is wrapped in an optional because that is the type this parameter takes; it is never
    // empty here.
    m_appHolder->prepare(
        db, VantryUI::FlatAppActivityGroupingMode::byApplication, apps, noThreshold, active, std::nullopt, queue,
        countedRange.map([](const VantryDatabase::DateRange &range) { return std::optional<VantryDatabase::DateRange>(range); }));
    m_perAppController->configure(db, m_appHolder, queue);
    m_availableControllers.push_back(m_perAppController->appListController().get());

    // Projects card.
    configurePerProjectCard(db, countedRange, activityList, unfilteredActivityList, selectedProjects, active, queue);
    m_availableControllers.push_back(m_perProjectController->perProjectListController());

    // The settings both statistics read, passed on when they change.
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    // The relays start with the current settings, so the statistics have a value before any
    // preference changes. The observers capture the shared pointers by value, which keeps the
    // relays alive after setUp() returns. A removed preference counts as 0 for the hour shift and
    // as false for the tasks.
    auto hourShift = std::make_shared<Rx::BehaviorRelay<int>>(preferences.hourShift());
    auto includeTasks = std::make_shared<Rx::BehaviorRelay<bool>>(preferences.includeTaskActivitiesInProductivityScore());
    preferences.observe(MainAppPreferences::Settings::hourShift.key, this,
                        [hourShift](const std::optional<QVariant> &value) { hourShift->accept(value ? value->toInt() : 0); });
    preferences.observe(MainAppPreferences::Settings::includeTaskActivitiesInProductivityScore.key, this,
                        [includeTasks](const std::optional<QVariant> &value) { includeTasks->accept(value && value->toBool()); });
    // Storing a preference again with the same value passes nothing on, which spares the
    // statistics a needless recalculation.
    const auto hourShiftObservable = hourShift->asObservable().distinctUntilChanged().shareReplay(1);
    const auto includeTasksObservable = includeTasks->asObservable().distinctUntilChanged().shareReplay(1);

    // This has to come before the per-unit list and the cards below, since they take their streams
    // from it.
    m_timeGroupedActivityList.prepare(countedRange, projects, apps, tasks, activityList.filterAllowsTaskActivities().asObservable(),
                                      hourShiftObservable, includeTasksObservable, active, queue,
                                      activityList.coveringTaskActivities().asObservable());

    // An absent preference counts as true. The value is read once here, so a later change has no
    // effect on streams that are already connected; with false, an empty map stands for no
    // collapsed projects.
    const bool followCollapsedProjects = preferences.getBool(collapseProjectsKey).value_or(true);
    const auto collapsed = followCollapsedProjects ? m_perProjectController->collapsedProjectsMap().asObservable()
                                                   : Rx::Observable<VantryUI::CollapsedProjectsMap>::just({});

    // The large chart's grouping follows the range's length; the user may pick another until
    // the next range of a different length.
    LargeChartController &largeChart = *m_largeChartController;
    // distinctUntilChanged compares grouping modes, not ranges. Moving to another range that leads
    // to the same mode sends nothing, and the user's own choice stays. The source is the full date
    // range, not countedRange, so a selection in the timeline does not change the unit.
    dateRange.map([](const VantryDatabase::DateRange &range) { return timeGroupingModeFor(range); })
        .distinctUntilChanged()
        .withoutDependencies()
        .bind(largeChart.timeGroupingMode())
        .disposed(m_disposeBag);
    // Reads the mode from the chart's relay instead of the mapped range, so both the automatic
    // mode and one picked by the user take effect.
    m_timeUnitGroupedActivityList.prepare(m_timeGroupedActivityList, largeChart.timeGroupingMode().asObservable().withoutDependencies(),
                                          collapsed, active, queue);

    const auto timePerUnit = m_timeUnitGroupedActivityList.timePerUnit();
    QPointer<Platform::ViewController> weakLargeChart(m_largeChartController.get());
    timePerUnit
        .subscribe([weakLargeChart](const VantryUI::GraphDataHolder<VantryUI::TimeGrouper> &holder) {
            // The title uses the mode of the holder that arrived, not the relay's current one. It
            // therefore changes together with the data and does not name a new unit while the old
            // values are still shown.
            if (weakLargeChart)
                weakLargeChart->setTitle(timePerUnitTitle(holder.grouper.mode()));
        })
        .disposed(m_disposeBag);
    largeChart.setChartProvider(LargeChartProvider(largeChart.chartType().asObservable().withoutDependencies(),
                                                   LargeChartProvider::HolderSources::from(m_timeUnitGroupedActivityList), projects,
                                                   db.applicationsHolderRelay().asObservable(), desktopApplicationIcons()));

    // Total time: text only, centred in its card.
    m_totalTimeController->configure(
        timePerUnit.map([](const VantryUI::GraphDataHolder<VantryUI::TimeGrouper> &holder) { return totalTimeText(holder).html; }),
        std::nullopt);

    // The productivity score, against the projects of the database the statistics come from.
    QPointer<ProductivityScoreController> score(m_totalProductivityScoreController.get());
    VantryDatabase::Database *database = &db;
    m_timeGroupedActivityList.productivityDurations()
        .subscribe([score, database](const VantryDatabase::ItemDurations &durations) {
            if (!score)
                return;
            // The projects are read anew for each result, so the score uses those current at that
            // moment. The local shared pointer keeps the map alive during update(); before the
            // projects have loaded, null is passed instead.
            const auto holder = database->combinedProjectsHolderRelay().value();
            score->update(durations, holder ? &holder->projectsByID() : nullptr);
        })
        .disposed(m_disposeBag);

    // Only the cards of the chosen mode are fed.
    switch (m_chartMode) {
    // The provider takes the card's own chart type and grouping mode as streams, so a choice made
    // in this card does not affect the large chart, which has its own relays.
    case ChartMode::oneSmallChart: {
        AveragePerUnitController &average = *m_averagePerUnitController;
        average.setChartProvider(AveragePerUnitProvider(AveragePerUnitProvider::HolderSources::from(m_timeGroupedActivityList),
                                                        average.chartType().asObservable().withoutDependencies(),
                                                        average.timeGroupingMode().asObservable().withoutDependencies()));
        break;
    }
    case ChartMode::manySmallCharts: {
        using Style = ChartStyle;
        using Holder = VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper>;
        // Each small chart gets bar data made from its series in the given style. The style is
        // captured by value because the mapping runs long after this function has returned.
        const auto feed = [](SmallChartController &card, const Rx::Observable<Holder> &series, Style style) {
            card.configure(std::nullopt,
                           series.map([style](const Holder &holder) { return barChartDataForDateComponentGroups(holder, style); }));
        };
        const Style time{Style::ContentType::time, Style::Size::small};
        const Style productivity{Style::ContentType::productivityScore, Style::Size::small};
        feed(*m_timePerHourOfDayController, m_timeGroupedActivityList.timePerHourOfDay(), time);
        feed(*m_timePerDayOfWeekController, m_timeGroupedActivityList.timePerDayOfWeek(), time);
        feed(*m_productivityScorePerHourOfDayController, m_timeGroupedActivityList.productivityScorePerHourOfDay(), productivity);
        feed(*m_productivityScorePerDayOfWeekController, m_timeGroupedActivityList.productivityScorePerDayOfWeek(), productivity);
        break;
    }
    case ChartMode::oneLargeChart:
        break;
    }

    // The list the selection comes from: whichever has the keyboard focus.
    m_containingWindow = window;
    // The cast gives null when no QApplication is running. The connection then stays empty, which
    // disconnect() in the destructor accepts, and no list is ever selected by focus.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_focusConnection = connect(application, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

// Collects the project IDs from the rows of a list. Other kinds of rows and project rows without a
// wrapper or an ID are skipped, and the set merges duplicates: two rows of project 7 and a row
// without an ID give {7}.
VantryUI::ProjectSelection OverviewLayout::projectSelection(const std::vector<VantryUI::GroupingListElement> &elements)
{
    QSet<qint64> projects;
    for (const auto &element : elements)
        if (element.kind() == VantryUI::GroupingListElement::Kind::project && element.projectWrapper())
            if (const auto id = element.projectWrapper()->projectID())
                projects.insert(id->rawValue);
    // With no ID found, the default selection is returned instead of one built from an empty set,
    // so a choice of non-project rows does not become a selection of zero projects.
    return projects.isEmpty() ? VantryUI::ProjectSelection() : VantryUI::ProjectSelection(projects);
}

void OverviewLayout::configurePerProjectCard(VantryDatabase::PotentiallyMutableDatabase &db,
                                             Rx::Observable<VantryDatabase::DateRange> dateRange,
                                             const VantryUI::ActivityListViewModel &activityList,
                                             const VantryUI::UnfilteredActivityListViewModel &,
                                             Rx::Observable<VantryUI::ProjectSelection> selectedProjects, Rx::Observable<bool> active,
                                             Platform::DispatchQueue &queue)
{
    ProjectListAndPieChartController &card = *m_perProjectController;
    // Drops lists that are still null for all three activity inputs, so the card does not have to
    // deal with them.
    const auto present = [](const auto &list) { return bool(list); };
    // The card receives the range its caller passes, which in setUp() is the one narrowed by the
    // timeline. The threshold of 0 ms lets activities of any length count, as in the other
    // statistics.
    card.configure(db,
                   {db.combinedProjectsHolderRelay().asObservable(), dateRange,
                    activityList.timeFilteredAppActivities().asObservable().filter(present),
                    activityList.timeFilteredTaskActivities().asObservable().filter(present),
                    activityList.coveringTaskActivities().asObservable().filter(present), selectedProjects,
                    Rx::Observable<std::chrono::milliseconds>::just(0ms), active},
                   queue);
    // Assistive technology tells the card's list from the other lists by the card's title.
    if (HierarchicalActivityListController *list = card.perProjectListController(); list && list->outlineView())
        list->outlineView()->setAccessibleName(card.title());

    // The header's total is the sum of the card's top-level rows.
    card.activityHolder()
        ->tree()
        .asObservable()
        .map([](const std::optional<VantryUI::ActivityTree> &tree) {
            // A missing tree is passed on as it is, so summedChildDuration() has to accept an
            // empty optional. Both activity types are named because the rows contain app usage as
            // well as time entries.
            return TotalVisibleDuration{summedChildDuration(tree),
                                        {VantryUI::ActivityType::AppActivity, VantryUI::ActivityType::TaskActivity}};
        })
        .bind(m_totalVisibleDuration)
        .disposed(m_disposeBag);
}

void OverviewLayout::focusChanged(QWidget *)
{
    // The widget from the signal is ignored on purpose. A window's focusWidget() still names its
    // last focused child when another window or application becomes active, so the selected list
    // survives that switch.
    QWidget *focus = m_containingWindow ? m_containingWindow->focusWidget() : nullptr;
    ActivityListController *controller = controllerWithOutline(focus, m_availableControllers);
    // Passing on the same controller again would make flatMapLatest drop its stream and subscribe
    // anew, so just real changes are sent.
    if (controller != m_selectedController.value())
        m_selectedController.accept(controller);
}

std::optional<QImage> OverviewLayout::productivityScoreShareImage()
{
    return renderShareImage(productivityScoreShareImageInput());
}

// Gathers what renderShareImage() needs from the live charts. Only manySmallCharts feeds these two
// charts; in the other modes setUp() gives them no data, and the choice falls to the hours chart.
OverviewLayout::ShareImageInput OverviewLayout::productivityScoreShareImageInput() const
{
    // The weekday chart when it has something to show, else the hours.
    ChartView *weekday = m_productivityScorePerDayOfWeekController->chartController().chartView();
    ChartView *hours = m_productivityScorePerHourOfDayController->chartController().chartView();
    // Tests the view before its data, since there may be no view. The flag picks both the chart
    // and the title, so the two cannot disagree.
    const bool weekdayHasData = weekday && weekday->data();
    ChartView *chart = weekdayHasData ? weekday : hours;
    ShareImageInput input;
    input.chartView = chart;
    input.title = shareImageTitle(weekdayHasData);
    input.madeWithLine = ChartSharing::madeWithSubtitle();
    input.websiteLine = ChartSharing::websiteSubtitle();
    if (chart) {
        // Where the chart's own drawing area begins.
        const QRectF plot = chart->chart()->plotArea();
        // These offsets become the margins of the picture, so the title and the left footer line
        // start where the plot does. Without a chart both keep their initial values, and the
        // geometry raises anything below 10 to 10.
        input.leftContentOffset = plot.left();
        input.topContentOffset = plot.top();
    }
    return input;
}
