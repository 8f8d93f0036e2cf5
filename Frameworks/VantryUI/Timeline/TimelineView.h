#pragma once

#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryUI/Timeline/TimelineGeometry.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimeZone>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QToolButton;

namespace VantryUI {

class TimelineView;

// The painted content of the timeline: the whole range at the current zoom, of which the
// scroll view shows a stretch. Only the exposed stretch is painted, and what lies under a
// point is found by bisection over the rows' start times.
class TimelineContainerView : public QWidget {
    Q_OBJECT
public:
    explicit TimelineContainerView(TimelineView *owner);
    ~TimelineContainerView() override;

    // The widest zoom shows the whole range; each step in doubles the scale up to this.
    static constexpr double maximumPixelsPerSecond = 1.0;
    static constexpr double zoomStep = 2.0;

    void setTimeline(std::shared_ptr<const PreparedTimeline> timeline);
    const std::shared_ptr<const PreparedTimeline> &timeline() const { return m_timeline; }
    void setOrientation(TimelineOrientation orientation);
    TimelineOrientation orientation() const { return m_orientation; }
    void setTimeZone(const QTimeZone &zone);

    TimelineGeometry geometryNow() const;
    // A range's rectangle in this view; across one row, or all rows when index is nothing.
    std::optional<QRectF> rect(const VantryDatabase::DateRange &range, std::optional<int> inTimelineAtIndex) const;
    // The shown part of this view, and the part not covered by anything laid over it.
    QRect visibleRect() const;
    QRect notObscuredArea() const { return visibleRect(); }
    std::optional<VantryDatabase::DateRange> currentlyVisibleDateRange() const;
    void scrollRectToVisible(const QRectF &rect);
    // Shows the range from its start, zoomed so that it fills the shown stretch where it can.
    void reveal(const VantryDatabase::DateRange &range);

    void zoomIn(QObject *sender = nullptr);
    void zoomOut(QObject *sender = nullptr);
    bool zoomInAvailable() const;
    bool zoomOutAvailable() const;
    double zoomScale() const { return m_zoomScale; }
    // Zooms by factor keeping the instant under viewportPrimary (along the time axis, in the
    // scroll view's coordinates) in place.
    void zoom(double factor, double viewportPrimary);

    std::optional<VantryDatabase::DateRange> selectionRange() const { return m_selection; }
    void setSelectionRange(const std::optional<VantryDatabase::DateRange> &range);
    void setHighlightRanges(std::vector<VantryDatabase::DateRange> ranges);
    void setEditorRange(const std::optional<VantryDatabase::DateRange> &range);
    // The range of the new time entry whose editor is open, drawn in the time entries' row.
    std::optional<VantryDatabase::DateRange> editorRange() const { return m_editorRange; }
    void setHoverEnabled(bool enabled) { m_hoverEnabled = enabled; }
    bool hoverEnabled() const { return m_hoverEnabled; }

    // The element under a point of this view: row and index, or nothing.
    struct Hit {
        int row;
        int index;
    };
    std::optional<Hit> elementAt(const QPointF &point) const;
    const AlignedTimelineElement *element(const Hit &hit) const;
    std::optional<Hit> selectedElement() const { return m_selectedElement; }
    // The hover text of an element: title, application, path or address, start, end, duration.
    QString toolTip(const Hit &hit) const;
    // The running timer's end: now.
    qint64 nowMs() const;

    // Flat numbering of all elements, for the accessibility layer.
    int elementCount() const;
    std::optional<Hit> hitForFlatIndex(int index) const;
    int flatIndex(const Hit &hit) const;
    QString accessibleDescription(const Hit &hit) const;

    void relayout();

Q_SIGNALS:
    // A click on an element (single) or a drag across a stretch (not single); nothing: cleared.
    void selectionChanged(const std::optional<VantryDatabase::DateRange> &range, bool single);
    void revealRequested(const QDateTime &at);
    void editRequested(qint64 taskActivityID);
    void addRequested(const VantryDatabase::DateRange &range);
    void zoomChanged();
    void userScrolled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    double fitPixelsPerSecond() const;
    double pixelsPerSecond() const;
    void selectElement(const std::optional<Hit> &hit);
    void moveSelection(int step, int rowStep);
    void showAddOffer();
    void resetAccessibleChildren();

    TimelineView *m_owner;
    std::shared_ptr<const PreparedTimeline> m_timeline;
    TimelineOrientation m_orientation = TimelineOrientation::horizontal;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    double m_zoomScale = 1;
    std::optional<VantryDatabase::DateRange> m_selection;
    std::optional<Hit> m_selectedElement;
    std::vector<VantryDatabase::DateRange> m_highlights;
    std::optional<VantryDatabase::DateRange> m_editorRange;
    std::optional<Hit> m_hover;
    bool m_hoverEnabled = true;
    // A press and the drag that may follow it.
    std::optional<QPointF> m_pressPoint;
    qint64 m_pressMs = 0;
    std::optional<Hit> m_pressHit;
    bool m_dragging = false;
    QToolButton *m_addOffer = nullptr;

    friend class TimelineContainerAccessible;

public:
    // Accessibility interface ids of the elements, made on demand (0: none yet).
    std::vector<unsigned> accessibleIds;
};

// The scroll view around the painted timeline.
class TimelineView : public QScrollArea {
    Q_OBJECT
public:
    explicit TimelineView(QWidget *parent = nullptr);

    TimelineContainerView *timelineContainer() const { return m_container; }
    QScrollArea *scrollView() { return this; }

    TimelineOrientation orientation() const { return m_container->orientation(); }
    void setOrientation(TimelineOrientation orientation);

    std::optional<VantryDatabase::DateRange> selectionRange() const { return m_container->selectionRange(); }
    void setSelectionRange(const std::optional<VantryDatabase::DateRange> &range) { m_container->setSelectionRange(range); }
    void setHighlightRanges(std::vector<VantryDatabase::DateRange> ranges) { m_container->setHighlightRanges(std::move(ranges)); }
    // The range the timeline shows; nothing before the first rows.
    std::optional<VantryDatabase::DateRange> representedRange() const;

    bool zoomInAvailable() const { return m_container->zoomInAvailable(); }
    bool zoomOutAvailable() const { return m_container->zoomOutAvailable(); }
    // Whether the time axis is longer than the shown stretch.
    bool needsPrimaryScroller() const;
    // The view's size across the time axis changed.
    Rx::Observable<Rx::Unit> effectivePrimaryDimensionHasChanged() const { return m_primaryDimension.asObservable(); }

    bool userHasScrolledManually() const { return m_userHasScrolledManually; }
    void setUserHasScrolledManually(bool scrolled) { m_userHasScrolledManually = scrolled; }
    // Called when the view is shown again after being hidden: the position is chosen anew
    // unless the user moved it.
    void hasBecomeVisible();
    // Scrolls to the instant (centred) unless the user has scrolled.
    void scrollToInitialPosition();

    QScrollBar *primaryScrollBar() const;
    double viewportPrimaryLength() const;
    double viewportCrossLength() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TimelineContainerView *m_container;
    Rx::PublishRelay<Rx::Unit> m_primaryDimension;
    int m_lastCross = -1;
    bool m_userHasScrolledManually = false;
    bool m_programmaticScroll = false;
    friend class TimelineContainerView;
};

} // namespace VantryUI
