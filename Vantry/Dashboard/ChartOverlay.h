#pragma once

#include "Vantry/Dashboard/ChartController.h"

#include "Platform/AppKit/ViewController.h"
#include "Platform/Foundation/Scheduler.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

// The rows of a chart's hover overlay: the bar's x-axis title and its value, one row per
// stacked segment with its colour dot, or a slice's label and share.
class ChartOverlayViewController : public Platform::ViewController {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString value;
        std::optional<QColor> dot; // already muted
        std::optional<QImage> image;
        bool operator==(const Row &) const = default;
    };

    explicit ChartOverlayViewController(QObject *parent = nullptr);

    void update(const BarChartDataSet &dataSet, int dataSetIndex, int entryIndex, const ChartAxis &xAxis);
    void update(const PieChartDataSet &pieData, int entryIndex);

    QString titleText() const { return m_title; }
    const std::vector<Row> &rows() const { return m_rows; }
    Qt::Alignment alignment() const { return m_alignment; }

protected:
    void loadView() override;

private:
    struct EntryKey {
        const void *dataSet = nullptr;
        int index = -1;
        bool operator==(const EntryKey &) const = default;
    };
    bool takeEntry(EntryKey key);
    void showTitle(const QString &title);
    void addRow(Row row);
    void rebuild();

    std::optional<EntryKey> m_entry;
    QString m_title;
    std::vector<Row> m_rows;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QPointer<QVBoxLayout> m_stack;
};

// Follows the pointer over a bar or pie chart and shows the overlay of the entry under it.
// Off while sample data is shown and when "ChartOverlayHandler.disableOverlays" is true.
class ChartOverlayHandler : public QObject {
    Q_OBJECT
public:
    ChartOverlayHandler();
    ~ChartOverlayHandler() override;

    bool isEnabled() const { return m_isEnabled; }
    // Starts (or stops) following the pointer over the view, by the settings of now.
    void updateTrackingAreas(QWidget *chartView);
    bool isTracking() const { return m_tracking; }

    void mouseEntered(const QPointF &point) { hover(point); }
    void mouseMoved(const QPointF &point) { hover(point); }
    // Closes 0.1 s later unless the pointer comes back onto an entry.
    void mouseExited() { closeLater(); }
    void closePopover();

    QWidget *popover() const { return m_popover; }
    ChartOverlayViewController *overlayController() const { return m_overlayController.get(); }
    // Where the open popover is anchored, in the chart's drawing (viewport) coordinates.
    QRect anchorRect() const { return m_anchor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(const QPointF &point);
    void closeLater();
    void show(const QRect &anchor);

    QPointer<QWidget> m_chartView;
    QPointer<QWidget> m_eventSource;
    QPointer<QWidget> m_popover;
    std::unique_ptr<ChartOverlayViewController> m_overlayController;
    bool m_isEnabled;
    bool m_tracking = false;
    QRect m_anchor;
    Platform::ScheduledWork m_pendingClose;
};

// The chart views of cards that want the hover overlay.
class OverlayBarChartView : public FrameObservingBarChartView {
    Q_OBJECT
public:
    explicit OverlayBarChartView(QWidget *parent = nullptr);
    ChartOverlayHandler &overlayHandler() { return *m_overlayHandler; }
    void notifyDataSetChanged() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<ChartOverlayHandler> m_overlayHandler;
};

class OverlayPieChartView : public FrameObservingPieChartView {
    Q_OBJECT
public:
    explicit OverlayPieChartView(QWidget *parent = nullptr);
    ChartOverlayHandler &overlayHandler() { return *m_overlayHandler; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<ChartOverlayHandler> m_overlayHandler;
};
