/*
 * Shows a popover with the values of the bar or slice under the pointer. ChartOverlayHandler
 * filters the events of the chart's viewport; each enter or move runs a hit test in hover, which
 * fills the ChartOverlayViewController and then places the popover, while a miss or a leave starts
 * a delayed close. The controller remembers the entry it shows and rebuilds its labels only for
 * another one. Closing discards popover and controller together, and with them that memory. The
 * two chart views at the end own a handler each and close the popover when their data changes or
 * they are hidden.
 */
#include "Vantry/Dashboard/ChartOverlay.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"

#include "Platform/Foundation/Localization.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace {

QPixmap dotImage(const QColor &color)
{
    // A dot in a 24-point square, set 2 points low to sit on the text's baseline.
    QPixmap pixmap(24, 24);
    // A new pixmap starts with undefined content, so it has to be cleared before the dot is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(7, 9, 10, 10));
    return pixmap;
}

} // namespace

ChartOverlayViewController::ChartOverlayViewController(QObject *parent) : Platform::ViewController(parent) { }

void ChartOverlayViewController::loadView()
{
    auto *view = new QWidget;
    view->setAccessibleName(VTR("Chart value", "Chart Overlay: Accessible name of the chart's value overlay."));
    m_stack = new QVBoxLayout(view);
    m_stack->setContentsMargins(10, 8, 10, 8);
    setView(view);
    // An update can come before the view exists; its title and rows are then kept and laid out
    // here. setView has to come first, since rebuild takes the font from view().
    rebuild();
}

// Returns false when the entry is the one already shown, so that moving the pointer within a bar
// rebuilds nothing. For another entry it clears what the last one left, including the left
// alignment of stacked bars. The key is an address and an index: new values in the same data set
// go unnoticed until the popover is closed and the controller replaced.
bool ChartOverlayViewController::takeEntry(EntryKey key)
{
    if (m_entry == key)
        return false;
    m_entry = key;
    m_title.clear();
    m_rows.clear();
    m_alignment = Qt::AlignHCenter;
    return true;
}

void ChartOverlayViewController::showTitle(const QString &title)
{
    if (!title.isEmpty())
        m_title = title;
}

void ChartOverlayViewController::addRow(Row row)
{
    if (!row.value.isEmpty())
        m_rows.push_back(std::move(row));
}

void ChartOverlayViewController::update(const BarChartDataSet &dataSet, int dataSetIndex, int entryIndex, const ChartAxis &xAxis)
{
    // Checked before takeEntry, so that a bad index leaves the current content and the remembered
    // entry as they are.
    if (entryIndex < 0 || size_t(entryIndex) >= dataSet.entries.size())
        return;
    if (!takeEntry({&dataSet, entryIndex}))
        return;
    (void)dataSetIndex;
    const BarChartDataEntry &entry = dataSet.entries[size_t(entryIndex)];
    showTitle(stringForAxisValue(xAxis.valueFormatter, entry.x, false));
    // The overlay always shows the full duration.
    std::optional<ChartValueFormatter> formatter = dataSet.valueFormatter;
    if (formatter && std::holds_alternative<DurationValueFormatter>(*formatter))
        formatter = DurationValueFormatter(false);
    auto text = [&](double value) { return formatter ? stringForValue(*formatter, value, false) : QString::number(value); };
    addRow({entry.isStacked() ? VTR("Total:", "Chart Overlay: Label for a bar chart overlay total.")
                              : VTR("Value:", "Chart Overlay: Label for a bar chart overlay value."),
            text(entry.y), std::nullopt, std::nullopt});
    if (entry.isStacked()) {
        m_alignment = Qt::AlignLeft;
        // Null for a plain data set, whose rows then carry no image.
        const auto *withImages = dynamic_cast<const BarChartDataSetWithImages *>(&dataSet);
        for (size_t i = 0; i < entry.yValues.size(); ++i) {
            const double v = entry.yValues[i];
            // Written as a negation so that NaN is skipped along with zero and negative segments.
            // The index still counts them: values 30, 0 and 15 give rows for segments 0 and 2,
            // each with its own label, colour and image.
            if (!(v > 0))
                continue;
            Row row;
            row.value = text(v);
            row.title = (i < dataSet.stackLabels.size() ? dataSet.stackLabels[i] : QString()) + QLatin1Char(':');
            row.dot = DashboardAppearance::desaturated(dataSet.color(i), 0.8);
            if (withImages && i < withImages->images.size())
                row.image = withImages->images[i];
            addRow(std::move(row));
        }
    }
    rebuild();
}

void ChartOverlayViewController::update(const PieChartDataSet &pieData, int entryIndex)
{
    if (entryIndex < 0 || size_t(entryIndex) >= pieData.entries.size())
        return;
    if (!takeEntry({&pieData, entryIndex}))
        return;
    const PieChartEntry &entry = pieData.entries[size_t(entryIndex)];
    showTitle(entry.label);
    double sum = 0;
    for (const auto &e : pieData.entries)
        sum += e.value;
    // The share is cut, not rounded: one of three equal slices is 33.33 and shows as 33 %, so the
    // shares of a pie can add up to less than 100. If all values are 0, the division gives NaN and
    // no row is added. The limit of 1e9 keeps the conversion to qint64 in range when values of
    // opposite sign nearly cancel in the sum.
    const double percent = entry.value / sum * 100;
    // Without a finite share there is no whole number to show: the slice keeps its title only.
    if (std::isfinite(percent) && std::abs(percent) < 1e9)
        addRow({VTR("Value:", "Chart Overlay: Label for a bar chart overlay value."),
                QString::number(qint64(std::trunc(percent))) + QStringLiteral(" %"), std::nullopt, std::nullopt});
    rebuild();
}

void ChartOverlayViewController::rebuild()
{
    // Before loadView there is no layout to fill; the rows wait for it.
    if (!m_stack)
        return;
    // takeAt hands the item over to the caller. A row is a nested layout whose labels are children
    // of the view, not of the layout, so they are deleted one by one; deleting the layout alone
    // would leave them on screen.
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    m_stack->setAlignment(m_alignment | Qt::AlignVCenter);
    if (!m_title.isEmpty()) {
        auto *title = new QLabel(m_title);
        title->setFont(DashboardAppearance::popoverDateTitle());
        title->setAlignment(Qt::AlignHCenter);
        m_stack->addWidget(title);
        m_stack->addSpacing(12 - m_stack->spacing());
    }
    // Row titles share one column so that the values line up.
    int titleWidth = 0;
    const QFontMetrics metrics(view()->font());
    for (const Row &row : m_rows)
        titleWidth = std::max(titleWidth, metrics.horizontalAdvance(row.title));
    for (const Row &row : m_rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        if (row.dot) {
            auto *dot = new QLabel;
            dot->setPixmap(dotImage(*row.dot));
            dot->setFixedWidth(16);
            line->addWidget(dot);
        }
        if (row.image && !row.image->isNull()) {
            auto *image = new QLabel;
            // Fits the image into 16 by 16 and keeps its shape: 32 by 16 becomes 16 by 8.
            image->setPixmap(QPixmap::fromImage(row.image->scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            line->addWidget(image);
        }
        auto *title = new QLabel(row.title);
        title->setMinimumWidth(titleWidth);
        line->addWidget(title);
        auto *value = new QLabel(row.value);
        // Lets a screen reader announce the value together with what it stands for.
        value->setAccessibleName(row.title + QLatin1Char(' ') + row.value);
        line->addWidget(value);
        line->addStretch(1);
        m_stack->addLayout(line);
    }
}

// Sample data is looked at once, here. The preference, in contrast, is read again on each call of
// updateTrackingAreas.
ChartOverlayHandler::ChartOverlayHandler() : m_isEnabled(!VantryUI::DatabaseWrapper::usingSampleData()) { }

ChartOverlayHandler::~ChartOverlayHandler()
{
    // The popover is a child of the chart's window, not of this handler, so it is deleted here. If
    // the window went first, the QPointer is already null.
    m_pendingClose.cancel();
    delete m_popover.data();
}

void ChartOverlayHandler::updateTrackingAreas(QWidget *chartView)
{
    // Has to run while m_eventSource is still the old one. The views call this again whenever they
    // are shown, possibly with a changed preference.
    if (m_eventSource && m_tracking)
        m_eventSource->removeEventFilter(this);
    m_chartView = chartView;
    m_tracking = false;
    if (!chartView)
        return;
    // Chart views draw in their viewport, which gets the pointer's events; positions are in
    // its coordinates, as are the charts' hit tests.
    auto *scroll = qobject_cast<QAbstractScrollArea *>(chartView);
    m_eventSource = scroll ? scroll->viewport() : chartView;
    const bool disabled =
        VantryLegacy::MainAppPreferences::sharedInstance().getBool(QStringLiteral("ChartOverlayHandler.disableOverlays")).value_or(false);
    if (m_isEnabled && !disabled) {
        // Without mouse tracking, Qt sends move events only while a button is held down.
        m_eventSource->setMouseTracking(true);
        m_eventSource->installEventFilter(this);
        m_tracking = true;
    }
}

bool ChartOverlayHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_eventSource && m_tracking) {
        switch (event->type()) {
        case QEvent::Enter:
            mouseEntered(static_cast<QEnterEvent *>(event)->position());
            break;
        case QEvent::MouseMove:
            mouseMoved(static_cast<QMouseEvent *>(event)->position());
            break;
        case QEvent::Leave:
            mouseExited();
            break;
        default:
            break;
        }
    }
    // The events are only observed and go on to the chart.
    return QObject::eventFilter(watched, event);
}

// Each call restarts the 100 ms, so they count from the last miss. Crossing the gap between two
// bars within that time keeps the popover, because hover cancels the close when it finds an entry.
void ChartOverlayHandler::closeLater()
{
    m_pendingClose.cancel();
    QPointer<ChartOverlayHandler> self = this;
    m_pendingClose = Platform::Scheduler::shared().schedule(Platform::Milliseconds(100), [self] {
        if (self)
            self->closePopover();
    });
}

void ChartOverlayHandler::closePopover()
{
    m_pendingClose.cancel();
    if (m_popover) {
        m_popover->hide();
        // The overlay's view was moved into the popover and is deleted with it, which is why the
        // controller has to go as well and cannot be used again.
        delete m_popover.data();
    }
    m_overlayController.reset();
    m_anchor = QRect();
}

void ChartOverlayHandler::hover(const QPointF &point)
{
    if (!m_chartView)
        return closeLater();
    QRectF rect;
    std::function<void(ChartOverlayViewController &)> content;
    if (auto *bars = qobject_cast<BarLineChartViewBase *>(m_chartView.data())) {
        const auto &data = bars->data();
        if (!data)
            return closeLater();
        const auto highlight = bars->highlightAt(point);
        if (!highlight || highlight->dataSetIndex < 0 || size_t(highlight->dataSetIndex) >= data->dataSets.size())
            return closeLater();
        // Shares ownership, so the set stays alive until the content has been filled in.
        const std::shared_ptr<BarChartDataSet> set = data->dataSets[size_t(highlight->dataSetIndex)];
        if (!bars->isBarChart())
            return closeLater();
        rect = bars->barBounds(highlight->dataSetIndex, highlight->entryIndex);
        // Turns away NaN as well as negative heights. It has to come before the top is raised,
        // which adds 24 to the height: a bar with top 100 and height 50 ends up with top 76 and
        // height 74.
        if (!(rect.height() >= 0))
            return closeLater();
        // 24 points of room above the bar keep the popover clear of its value label.
        rect.setTop(rect.top() - 24);
        if (rect.width() == 0)
            rect.setWidth(1);
        if (rect.height() == 0)
            rect.setHeight(1);
        // Only stored here and run further down in this same call, once a controller is sure to
        // exist; the plain chart pointer is therefore still valid.
        content = [set, highlight, bars](ChartOverlayViewController &controller) {
            controller.update(*set, highlight->dataSetIndex, highlight->entryIndex, bars->xAxis());
        };
    } else if (auto *pie = qobject_cast<PieChartView *>(m_chartView.data())) {
        if (!pie->data())
            return closeLater();
        const auto slice = pie->sliceAt(point);
        if (!slice)
            return closeLater();
        rect = QRectF(pie->markerPosition(*slice), QSizeF(1, 1));
        content = [pie, index = *slice](ChartOverlayViewController &controller) {
            if (pie->data())
                controller.update(*pie->data(), index);
        };
    } else {
        return closeLater();
    }
    // Floors rather than truncates, so that negative positions also round towards the upper left:
    // -0.5 becomes -1, while 10.6 becomes 10.
    const QRect snapped(QPoint(int(std::floor(rect.left())), int(std::floor(rect.top()))),
                        QSize(int(std::floor(rect.right() - rect.left())), int(std::floor(rect.bottom() - rect.top()))));
    m_pendingClose.cancel();
    if (m_popover)
        m_popover->hide();
    if (!m_overlayController)
        m_overlayController = std::make_unique<ChartOverlayViewController>();
    // The content goes in before show, which measures the popover by it.
    content(*m_overlayController);
    show(snapped);
}

void ChartOverlayHandler::show(const QRect &anchor)
{
    m_anchor = anchor;
    QWidget *source = m_eventSource ? m_eventSource.data() : m_chartView.data();
    if (!m_popover) {
        // A tool window that never takes the pointer or the focus from the chart. It belongs to
        // the chart's window: a Wayland compositor places such a window only next to its parent.
        m_popover = new QWidget(source->window(), Qt::ToolTip | Qt::FramelessWindowHint);
        m_popover->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_popover->setAttribute(Qt::WA_ShowWithoutActivating);
        m_popover->setAccessibleName(VTR("Chart value", "Chart Overlay: Accessible name of the chart's value overlay."));
        auto *box = new QVBoxLayout(m_popover);
        box->setContentsMargins(0, 0, 0, 0);
    }
    QWidget *content = m_overlayController->view();
    // Adding the view to the layout also makes it a child of the popover, so later calls skip
    // this.
    if (content->parentWidget() != m_popover.data())
        m_popover->layout()->addWidget(content);
    // The position below depends on width and height, so the size must be settled first.
    m_popover->adjustSize();
    // Above the anchor, centred on it, kept on the screen.
    const QPoint top = source->mapToGlobal(QPoint(anchor.center().x(), anchor.top()));
    // With the anchor's top centre at (500, 300) and a popover of 120 by 60, this gives (440,
    // 236).
    QPoint at(top.x() - m_popover->width() / 2, top.y() - m_popover->height() - 4);
    if (QScreen *screen = m_chartView->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. A popover wider than the screen thus starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popover->width())));
        // With too little room above, the popover goes 4 points below the anchor instead.
        if (at.y() < area.top())
            at.setY(source->mapToGlobal(anchor.bottomLeft()).y() + 4);
    }
    m_popover->move(at);
    m_popover->show();
}

OverlayBarChartView::OverlayBarChartView(QWidget *parent) : FrameObservingBarChartView(parent)
{
    m_overlayHandler = std::make_unique<ChartOverlayHandler>();
    m_overlayHandler->updateTrackingAreas(this);
}

// The open overlay describes the old data, and its remembered entry is an address that new data
// could reuse.
void OverlayBarChartView::notifyDataSetChanged()
{
    FrameObservingBarChartView::notifyDataSetChanged();
    if (m_overlayHandler)
        m_overlayHandler->closePopover();
}

void OverlayBarChartView::showEvent(QShowEvent *event)
{
    FrameObservingBarChartView::showEvent(event);
    // Applies a preference that was changed while the chart was hidden.
    m_overlayHandler->updateTrackingAreas(this);
}

void OverlayBarChartView::hideEvent(QHideEvent *event)
{
    FrameObservingBarChartView::hideEvent(event);
    // The popover is a window of its own and would stay open over a hidden chart.
    m_overlayHandler->closePopover();
}

OverlayPieChartView::OverlayPieChartView(QWidget *parent) : FrameObservingPieChartView(parent)
{
    m_overlayHandler = std::make_unique<ChartOverlayHandler>();
    m_overlayHandler->updateTrackingAreas(this);
    // The pie view announces new data by a signal, where the bar view overrides a method.
    connect(this, &PieChartView::dataSetChanged, this, [this] { m_overlayHandler->closePopover(); });
}

void OverlayPieChartView::showEvent(QShowEvent *event)
{
    FrameObservingPieChartView::showEvent(event);
    // Reads the preference again, as the bar view does.
    m_overlayHandler->updateTrackingAreas(this);
}

void OverlayPieChartView::hideEvent(QHideEvent *event)
{
    FrameObservingPieChartView::hideEvent(event);
    m_overlayHandler->closePopover();
}
