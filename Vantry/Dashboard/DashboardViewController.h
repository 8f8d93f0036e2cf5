#pragma once

#include "Vantry/Dashboard/DashboardItemSizing.h"
#include "Vantry/Dashboard/DashboardSection.h"

#include "Platform/AppKit/ViewController.h"

#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>

#include <memory>
#include <vector>

class DashboardViewController;
class DashboardViewItem;
class TrivialCollectionViewItem;

// The grid's flow settings: section insets (set by the controller) and the spacing between
// items and lines. Every bounds change of the grid is fed back into the controller.
class DashboardViewFlowLayout {
public:
    QMarginsF sectionInset;
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;
    QPointer<DashboardViewController> dashboardViewController;

    // Stores the new bounds, rounded down, into the controller; every change lays out again.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF &bounds);
};

// The dashboard: every section's header and items in one vertically scrolling grid, items
// flowing left to right and wrapping, each sized from its modes against the grid's space.
class DashboardViewController : public Platform::ViewController {
    Q_OBJECT
public:
    enum class ScrollElasticity { automatic, none };

    explicit DashboardViewController(QObject *parent = nullptr);
    ~DashboardViewController() override;

    const std::vector<DashboardSection> &sections() const { return m_sections; }
    void setSections(std::vector<DashboardSection> sections);

    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *collectionView() const { return m_collectionView; }
    DashboardViewFlowLayout &collectionViewLayout() { return m_layout; }
    // The grid's bounds as last seen, rounded down: the width used for sizing items.
    QRectF collectionViewBounds() const { return m_collectionViewBounds; }
    void setCollectionViewBounds(const QRectF &bounds) { m_collectionViewBounds = bounds; }
    ScrollElasticity verticalScrollElasticity() const { return m_elasticity; }

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfItemsInSection(int section) const;
    QSize sizeForItemAt(int section, int item) const;
    QSize referenceSizeForHeaderInSection(int section) const;
    // Where each item of each section sits in the grid, after the last layout pass.
    QRect itemFrame(int section, int item) const;
    QRect headerFrame(int section) const;
    // The cell showing an item: a DashboardViewItem for controllers, else a trivial cell.
    Platform::ViewController *cell(int section, int item) const;

    // The grid's frame changed: re-reads its bounds and lays it out again.
    void collectionViewFrameDidChange();
    // A section header changed its size.
    void headerViewSizeChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cells {
        std::vector<std::unique_ptr<Platform::ViewController>> items;
        QPointer<QWidget> headerContainer;
    };
    void endDisplayingAllCells();
    void makeCells();
    void layoutGrid();
    std::optional<double> scaleFactor() const;

    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_collectionView;
    DashboardViewFlowLayout m_layout;
    QRectF m_collectionViewBounds;
    std::vector<DashboardSection> m_sections;
    std::vector<Cells> m_cells;
    std::vector<std::vector<QRect>> m_itemFrames;
    std::vector<QRect> m_headerFrames;
    ScrollElasticity m_elasticity = ScrollElasticity::automatic;
    bool m_laying = false;
};
