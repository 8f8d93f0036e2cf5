#pragma once

#include "Vantry/Dashboard/ChartValueFormatters.h"

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The dashboard's bar charts: the chart model (entries, data sets, axes, formatters) is ours,
// Qt Charts only draws it. A view keeps its model and rebuilds the Qt Charts series from it
// whenever the data or a setting changes.

// Texts of the values of a data set.
using ChartValueFormatter = std::variant<DurationValueFormatter, ProductivityScoreValueFormatter>;
QString stringForValue(const ChartValueFormatter &formatter, double value, bool drawnInChart);

// Texts of x positions; none gives no labels.
using ChartAxisFormatter = std::variant<std::monostate, XAxisDateFormatter, DateComponentValueFormatter>;
QString stringForAxisValue(const ChartAxisFormatter &formatter, double position, bool hasAxis);

struct BarChartDataEntry {
    double x = 0;
    double y = 0;
    // The segments of a stacked bar, bottom first; empty for a plain bar. y is their sum.
    std::vector<double> yValues;

    bool isStacked() const { return !yValues.empty(); }
    bool operator==(const BarChartDataEntry &) const = default;
};

class BarChartDataSet {
public:
    BarChartDataSet() = default;
    BarChartDataSet(std::vector<BarChartDataEntry> entries, std::optional<QString> label)
        : entries(std::move(entries)), label(std::move(label))
    {
    }
    virtual ~BarChartDataSet() = default;
    // A data set of the same class with the same contents.
    virtual std::shared_ptr<BarChartDataSet> copy() const { return std::make_shared<BarChartDataSet>(*this); }

    // The colour of bar (or stack segment) i: the colours repeat when there are fewer.
    QColor color(size_t index) const;

    std::vector<BarChartDataEntry> entries;
    std::optional<QString> label;
    // One per bar, one per stack segment, or a single one for all.
    std::vector<QColor> colors;
    // One per stack segment.
    std::vector<QString> stackLabels;
    std::optional<ChartValueFormatter> valueFormatter;
    bool drawValues = true;
    // Stacked bars: one value label with the sum, not one per segment.
    bool drawsOnlyStackSums = false;
    QFont valueFont;
    QColor valueTextColor;
};

// A bar data set that also carries one image per stack segment (application icons).
class BarChartDataSetWithImages : public BarChartDataSet {
public:
    using BarChartDataSet::BarChartDataSet;
    std::shared_ptr<BarChartDataSet> copy() const override { return std::make_shared<BarChartDataSetWithImages>(*this); }

    // Element i belongs to segment i of every bar; may be shorter than the segments.
    std::vector<std::optional<QImage>> images;
};

class BarChartData {
public:
    explicit BarChartData(std::vector<std::shared_ptr<BarChartDataSet>> dataSets = {}, double barWidth = 0.85)
        : dataSets(std::move(dataSets)), barWidth(barWidth)
    {
    }

    // These apply to every data set.
    void setValueFormatter(const ChartValueFormatter &formatter);
    void setDrawValues(bool draw);
    void setValueFont(const QFont &font);
    void setValueTextColor(const QColor &color);

    size_t entryCount() const;

    std::vector<std::shared_ptr<BarChartDataSet>> dataSets;
    // Of the x spacing.
    double barWidth = 0.85;
};

struct ChartAxis {
    bool drawLabels = true;
    bool drawAxisLine = true;
    bool drawGridLines = true;
    QFont labelFont;
    QColor labelColor;
    ChartAxisFormatter valueFormatter;
    // Labels stand at positions that are whole multiples of this (and always at the last one
    // when it is the entry count minus one).
    double granularity = 1;
    bool wordWrapEnabled = false;
    bool avoidFirstLastClipping = false;
};

struct ChartYAxis : ChartAxis {
    std::optional<double> axisMinimum;
    // Absent: from the data.
    std::optional<double> axisMaximum;
    bool drawZeroLine = false;
    QColor zeroLineColor;
};

// What the pointer is over: a bar of a data set and, for stacked bars, its segment.
struct ChartHighlight {
    int dataSetIndex = 0;
    int entryIndex = 0;
    int stackIndex = -1;
    bool operator==(const ChartHighlight &) const = default;
};

// The base of bar (and line) charts: an x axis, a left and a right axis.
class BarLineChartViewBase : public QChartView {
    Q_OBJECT
public:
    explicit BarLineChartViewBase(QWidget *parent = nullptr);

    virtual bool isBarChart() const { return false; }
    virtual bool isLineChart() const { return false; }

    ChartAxis &xAxis() { return m_xAxis; }
    ChartYAxis &leftAxis() { return m_leftAxis; }
    ChartYAxis &rightAxis() { return m_rightAxis; }

    const std::shared_ptr<BarChartData> &data() const { return m_data; }
    // Takes the data and redraws.
    void setData(std::shared_ptr<BarChartData> data);
    // Redraws from the current model and tells listeners (an open overlay closes on it).
    virtual void notifyDataSetChanged();

    QString noDataText() const { return m_noDataText; }
    void setNoDataText(const QString &text);
    void setNoDataFont(const QFont &font);
    void setNoDataTextColor(const QColor &color);
    void setNoDataTextAlignment(Qt::Alignment alignment);
    // Shown exactly while there is no data to draw (none, or nothing but zeros).
    QLabel *noDataLabel() const { return m_noDataLabel; }

    QString descriptionText() const { return m_descriptionText; }
    void setDescriptionText(const QString &text) { m_descriptionText = text; }
    bool legendEnabled() const { return m_legendEnabled; }
    void setLegendEnabled(bool enabled);
    bool doubleTapToZoomEnabled = true;
    bool highlightPerTapEnabled = true;
    bool highlightPerDragEnabled = true;

    double extraBottomOffset = 0;
    double extraLeftOffset = 0;
    double extraRightOffset = 0;

    // Rebuilds the drawing from the model (settings changed without new data).
    void redraw();

    // Hit testing in view coordinates: the bar under a point, and a bar's rectangle.
    std::optional<ChartHighlight> highlightAt(const QPointF &point) const;
    QRectF barBounds(int dataSetIndex, int entryIndex) const;
    // The texts of the x axis as drawn (empty where a position has no label).
    QStringList xAxisLabels() const;
    // The top of every bar of the first data set in view coordinates (smaller is taller).
    std::vector<double> barTops() const;

Q_SIGNALS:
    void dataSetChanged();
    // The view's size changed; the drawing area follows on the same pass.
    void frameChanged();
    // The application's palette changed; owners set up colours again.
    void paletteChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    bool hasDrawableData() const;
    std::pair<double, double> valueAxisRange() const;
    // Every how many positions the x axis has a label: its granularity, or a multiple of it
    // where the labels would not fit side by side.
    double labelStride() const;
    QPointF chartPoint(double x, double y) const;

    ChartAxis m_xAxis;
    ChartYAxis m_leftAxis;
    ChartYAxis m_rightAxis;
    std::shared_ptr<BarChartData> m_data;
    QString m_noDataText;
    QString m_descriptionText;
    bool m_legendEnabled = true;
    QPointer<QLabel> m_noDataLabel;
    // What is drawn now, for mapping values to positions.
    QPointer<QAbstractSeries> m_series;
    double m_drawnLabelStride = 1;
};

class BarChartView : public BarLineChartViewBase {
    Q_OBJECT
public:
    using BarLineChartViewBase::BarLineChartViewBase;
    bool isBarChart() const override { return true; }
};
