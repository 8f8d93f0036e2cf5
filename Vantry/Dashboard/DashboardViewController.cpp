/*
 * Shows dashboard sections as cells in a scrolling grid and places them row by row. New sections
 * replace the old cells and lead straight to a layout pass; resizes arrive through the event
 * filter, which has the flow layout store the rounded bounds in the controller before the grid is
 * laid out again. Sizing reads those stored bounds, so they must be current before a pass. The
 * flag m_laying keeps the resizes a pass causes from starting another one.
 */
#include "Vantry/Dashboard/DashboardViewController.h"
#include "Platform/Foundation/Localization.h"

#include "Vantry/Dashboard/DashboardViewItem.h"
#include "Vantry/Dashboard/TrivialCollectionViewItem.h"

#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

// Floors the origin and the size separately, so a width of 99.9 becomes 99 wherever the rectangle
// starts.
QRectF roundedDown(const QRectF &r)
{
    const double x = std::floor(r.x()), y = std::floor(r.y());
    return QRectF(x, y, std::floor(r.right() - r.left()), std::floor(r.bottom() - r.top()));
}

} // namespace

bool DashboardViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const QRectF &bounds)
{
    if (dashboardViewController)
        dashboardViewController->setCollectionViewBounds(roundedDown(bounds));
    return true;
}

DashboardViewController::DashboardViewController(QObject *parent) : Platform::ViewController(parent) { }

DashboardViewController::~DashboardViewController()
{
    // Headers and cell views are detached here, while m_cells and m_sections still exist, rather
    // than left to the order in which the members are destroyed.
    endDisplayingAllCells();
}

void DashboardViewController::loadView()
{
    m_scrollView = new QScrollArea;
    m_scrollView->setAccessibleName(VTR("Dashboard", "Main Window: Accessibility title of the scrolling dashboard of a layout."));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The grid's size is set by hand: its width in eventFilter, its height in layoutGrid. A
    // resizable widget would have the scroll area set it as well.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView = new QWidget;
    m_scrollView->setWidget(m_collectionView);
    m_layout.dashboardViewController = this;
    m_scrollView->viewport()->installEventFilter(this);
    m_collectionView->installEventFilter(this);
    setView(m_scrollView);
}

// Watches the viewport, the grid, the section headers and their containers. Events are only
// observed here; each one still goes on to the base class.
bool DashboardViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize) {
        // The grid keeps the viewport's width; its height follows its contents.
        m_collectionView->resize(m_scrollView->viewport()->width(), m_collectionView->height());
        // Called even if the grid's own size stayed the same: a change of the viewport's height
        // alone still affects fractional item heights and the scroll elasticity.
        collectionViewFrameDidChange();
    } else if (watched == m_collectionView && event->type() == QEvent::Resize && !m_laying) {
        // layoutGrid resizes the grid itself; m_laying tells that resize from one that came from
        // outside.
        collectionViewFrameDidChange();
    } else if (event->type() == QEvent::LayoutRequest && watched != m_collectionView && !m_laying) {
        headerViewSizeChanged();
    }
    return Platform::ViewController::eventFilter(watched, event);
}

void DashboardViewController::setSections(std::vector<DashboardSection> sections)
{
    loadViewIfNeeded();
    // The old cells let go while m_sections still holds their headers and content, and before
    // makeCells may put the same objects into new cells.
    endDisplayingAllCells();
    m_sections = std::move(sections);
    const double margin = dashboardSectionMargin(m_sections);
    // One margin serves every section, although only the first item of the first section decides
    // it. It must be set before layoutGrid, which takes positions and item sizes from it.
    m_layout.sectionInset = QMarginsF(margin, margin, margin, margin);
    makeCells();
    layoutGrid();
}

int DashboardViewController::numberOfItemsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        qFatal("section %d outside the dashboard's %d sections", section, numberOfSections());
    return int(m_sections[size_t(section)].items.size());
}

std::optional<double> DashboardViewController::scaleFactor() const
{
    if (!m_collectionView)
        return std::nullopt;
    // windowHandle() is null until the top-level widget has a native window; sizes are then
    // rounded to whole points.
    const QWindow *window = m_collectionView->window()->windowHandle();
    if (!window || !window->screen())
        return std::nullopt;
    return window->screen()->devicePixelRatio();
}

QSize DashboardViewController::sizeForItemAt(int section, int item) const
{
    // Unlike numberOfItemsInSection, an index out of range is answered with an empty size, not a
    // fatal error.
    if (section < 0 || section >= numberOfSections() || item < 0 || item >= int(m_sections[size_t(section)].items.size()))
        return QSize(0, 0);
    if (!m_scrollView)
        qFatal("dashboard grid without a scroll view");
    const DashboardSection &s = m_sections[size_t(section)];
    const QMarginsF inset = m_layout.sectionInset;
    DashboardSizingSpace space;
    // The width comes from the stored bounds, the height from the scroll view, since the grid's
    // own height is a result of these sizes. Bounds 1020 wide with insets of 8 leave 1004.
    space.availableWidth = m_collectionViewBounds.width() - inset.left() - inset.right();
    space.availableHeight = m_scrollView->height() - inset.top() - inset.bottom();
    space.interItemSpacing = m_layout.minimumInteritemSpacing;
    space.scaleFactor = scaleFactor();
    const double headerHeight = s.header ? fittingSize(s.header.get()).height() : 0;
    return dashboardItemSize(s.items[size_t(item)], headerHeight, space);
}

QSize DashboardViewController::referenceSizeForHeaderInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        qFatal("section %d outside the dashboard's %d sections", section, numberOfSections());
    return dashboardHeaderSize(m_sections[size_t(section)].header.get());
}

QRect DashboardViewController::itemFrame(int section, int item) const
{
    // Checked against the frames of the last pass, not against m_sections, so an item without a
    // frame yet gives a null rectangle.
    if (section < 0 || size_t(section) >= m_itemFrames.size() || item < 0 || size_t(item) >= m_itemFrames[size_t(section)].size())
        return {};
    return m_itemFrames[size_t(section)][size_t(item)];
}

QRect DashboardViewController::headerFrame(int section) const
{
    return section >= 0 && size_t(section) < m_headerFrames.size() ? m_headerFrames[size_t(section)] : QRect();
}

Platform::ViewController *DashboardViewController::cell(int section, int item) const
{
    if (section < 0 || size_t(section) >= m_cells.size() || item < 0 || size_t(item) >= m_cells[size_t(section)].items.size())
        return nullptr;
    return m_cells[size_t(section)].items[size_t(item)].get();
}

void DashboardViewController::collectionViewFrameDidChange()
{
    if (!m_collectionView)
        return;
    // The bounds must be stored before the pass that reads them. The result is always true and can
    // be ignored.
    m_layout.shouldInvalidateLayoutForBoundsChange(QRectF(m_collectionView->rect()));
    layoutGrid();
}

void DashboardViewController::headerViewSizeChanged()
{
    layoutGrid();
}

void DashboardViewController::endDisplayingAllCells()
{
    // Emptied cells hand their content back, so the next cells can show the same controllers.
    for (Cells &section : m_cells) {
        for (auto &cell : section.items) {
            if (auto *card = qobject_cast<DashboardViewItem *>(cell.get()))
                card->setRepresentedObject(QVariant());
            else if (auto *plain = qobject_cast<TrivialCollectionViewItem *>(cell.get()))
                plain->setRepresentedObject(QVariant());
            if (cell->isViewLoaded())
                cell->view()->setParent(nullptr);
            cell.reset();
        }
        if (section.headerContainer) {
            // Deleting the container would delete its child widgets, but the header belongs to the
            // section's shared pointer, so it is taken out first. Only direct children are
            // detached; the header keeps its own.
            for (QWidget *child : section.headerContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                child->removeEventFilter(this);
                child->setParent(nullptr);
            }
            delete section.headerContainer.data();
        }
    }
    m_cells.clear();
}

// Makes one Cells entry per section and one cell per item, in the same order, because layoutGrid
// and cell() use the same indices for sections and cells.
void DashboardViewController::makeCells()
{
    for (const DashboardSection &section : m_sections) {
        Cells cells;
        for (const auto &item : section.items) {
            // An item with a null controller falls through to a plain cell without a subview, so
            // the indices of the items after it still match.
            if (item.kind.isViewController() && item.kind.controller()) {
                auto card = std::make_unique<DashboardViewItem>();
                card->setFullWidth(item.isFullWidth);
                card->loadViewIfNeeded();
                card->setContents(item.kind);
                card->update();
                card->view()->setParent(m_collectionView);
                // A child added to a parent that is already visible stays hidden until it is
                // shown.
                card->view()->show();
                cells.items.push_back(std::move(card));
            } else {
                auto plain = std::make_unique<TrivialCollectionViewItem>();
                plain->setSubview(item.kind.isSimpleView() ? std::get<1>(item.kind.value) : nullptr);
                plain->view()->setParent(m_collectionView);
                plain->view()->show();
                cells.items.push_back(std::move(plain));
            }
        }
        if (section.header) {
            auto *container = new QWidget(m_collectionView);
            auto *box = new QVBoxLayout(container);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(section.header.get());
            // A header that changes its size hint moves everything below it.
            section.header->installEventFilter(this);
            // A changed size hint posts its LayoutRequest to the parent, here the container; the
            // filter on the header itself catches requests from a layout inside the header.
            container->installEventFilter(this);
            section.header->show();
            container->show();
            cells.headerContainer = container;
        }
        m_cells.push_back(std::move(cells));
    }
}

// Places everything from top to bottom, with y as the running height of the content. Sizes are
// asked for afresh in each pass, so changed headers and bounds take effect without a cache to
// clear.
void DashboardViewController::layoutGrid()
{
    if (!m_collectionView || m_laying)
        return;
    m_laying = true;
    const QMarginsF inset = m_layout.sectionInset;
    const double width = m_collectionViewBounds.width();
    double y = 0;
    m_itemFrames.assign(m_sections.size(), {});
    m_headerFrames.assign(m_sections.size(), QRect());
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const QSize headerSize = referenceSizeForHeaderInSection(int(s));
        if (headerSize.height() > 0 && m_cells[s].headerContainer) {
            m_headerFrames[s] = QRect(0, int(y), int(width), headerSize.height());
            m_cells[s].headerContainer->setGeometry(m_headerFrames[s]);
        }
        // The header spans the full width without insets; the section's top inset starts below it.
        // A section without items still adds its header and both insets.
        y += headerSize.height() + inset.top();
        double x = inset.left();
        double rowHeight = 0;
        bool rowEmpty = true;
        for (size_t i = 0; i < m_sections[s].items.size(); ++i) {
            const QSize size = sizeForItemAt(int(s), int(i));
            // With a width of 1016, insets of 8, spacing 10 and items 495 wide, the second item
            // starts at 513 and ends at 1008, just inside the limit; the third would start at 1018
            // and wraps. The first item of a row never wraps, so one that is too wide leaves no
            // blank line above it.
            if (!rowEmpty && x + size.width() > width - inset.right()) {
                y += rowHeight + m_layout.minimumLineSpacing;
                x = inset.left();
                rowHeight = 0;
            }
            const QRect frame(int(x), int(y), size.width(), size.height());
            m_itemFrames[s].push_back(frame);
            if (Platform::ViewController *c = cell(int(s), int(i)))
                c->view()->setGeometry(frame);
            x += size.width() + m_layout.minimumInteritemSpacing;
            rowHeight = std::max<double>(rowHeight, size.height());
            rowEmpty = false;
        }
        // The last row adds its height but no line spacing.
        y += rowHeight + inset.bottom();
    }
    // Rounded up so that a fractional total does not cut off the bottom edge.
    const int contentHeight = int(std::ceil(y));
    if (m_collectionView->height() != contentHeight)
        m_collectionView->resize(m_collectionView->width(), contentHeight);
    // Nothing to scroll: no bounce either.
    m_elasticity = m_scrollView && m_scrollView->viewport()->height() >= m_collectionView->height() ? ScrollElasticity::none
                                                                                                    : ScrollElasticity::automatic;
    // Cleared only after the grid's resize above, whose event would otherwise start another pass.
    m_laying = false;
}
