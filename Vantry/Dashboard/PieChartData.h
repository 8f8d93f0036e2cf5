#pragma once

#include "Vantry/Dashboard/ChartValueFormatters.h"

#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPieSeries>
#include <QPointer>

#include <functional>
#include <optional>

struct PieChartEntry {
    double value = 0; // seconds
    QString label;
    std::optional<QImage> icon; // already scaled; absent when the slice is too small
    QColor color;
    bool operator==(const PieChartEntry &) const = default;
};

struct PieChartDataSet {
    std::vector<PieChartEntry> entries;
    bool drawValues = false;
    QColor valueTextColor;
    DurationValueFormatter valueFormatter{false};
};

// The dashboard's pie chart: slices of one data set, or a message when there is nothing.
class PieChartView : public QChartView {
    Q_OBJECT
public:
    explicit PieChartView(QWidget *parent = nullptr);

    QString noDataText() const { return m_noDataText; }
    void setNoDataText(const QString &text);
    void setNoDataFont(const QFont &font);
    void setNoDataTextColor(const QColor &color);
    // Shown exactly while there is no data.
    QLabel *noDataLabel() const { return m_noDataLabel; }
    const std::optional<PieChartDataSet> &data() const { return m_data; }
    void setData(std::optional<PieChartDataSet> data);
    bool drawsEntryLabels() const { return m_drawEntryLabels; }
    // The share of the radius left open in the middle.
    double holeSize() const { return m_holeSize; }
    void setHoleSize(double size);
    void setDrawEntryLabels(bool draw) { m_drawEntryLabels = draw; }
    // Redraws from the current data and tells listeners (an open overlay closes on it).
    void notifyDataSetChanged();

    // Hit testing in view coordinates: the slice under a point, and the point in the middle of
    // a slice where its overlay is anchored.
    std::optional<int> sliceAt(const QPointF &point) const;
    QPointF markerPosition(int index) const;

Q_SIGNALS:
    void dataSetChanged();

protected:
    // Each slice's icon, centred on the slice where its overlay is anchored.
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void redraw();

    QString m_noDataText;
    std::optional<PieChartDataSet> m_data;
    bool m_drawEntryLabels = true;
    double m_holeSize = 0;
    QPointer<QLabel> m_noDataLabel;
    QPointer<QPieSeries> m_series;
};

// Applied by the owner to its pie chart on the main thread.
using PieChartUpdate = std::function<void(PieChartView &)>;

namespace PieChartSlices {

// The title of the slice that gathers everything after the shown slices.
QString otherTitle();
// The title of the time spent without a project.
QString unassignedProjectTitle();

PieChartUpdate noData(const QString &message);
PieChartUpdate withData(PieChartDataSet dataSet);

// Looks up what the flat list's items do not carry themselves.
struct ActivityLookups {
    // The colour of an application row.
    std::function<std::optional<QColor>(VantryDatabase::Identifier<VantryDatabase::Application>)> applicationColor;
    // The row's icons; the last one is its own.
    std::function<QList<QImage>(const VantryUI::FlatActivityGroupProtocol &)> icons;
};

// Slices in the list's order.
PieChartUpdate fromActivityHolder(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list, const QString &context,
                                  size_t maxEntries, double minFraction, const ActivityLookups &lookups = {});
// Slices largest first, the unassigned time included.
PieChartUpdate fromProjects(const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects,
                            const std::optional<VantryDatabase::ItemDurations> &durations, size_t maxEntries, double minFraction);

// The icon's side for a slice of this share of the total: 16, 12 or 0 points.
int iconSide(double fraction);

} // namespace PieChartSlices
