#pragma once

#include "Vantry/Dashboard/DashboardSection.h"

#include <QSize>

#include <optional>

// The space a dashboard section offers its items, already less the section margins (and, for
// the height, less the scroll view's content insets).
struct DashboardSizingSpace {
    double availableWidth = 0;
    double availableHeight = 0;
    double interItemSpacing = 0;
    // Device pixels per point of the grid's screen; absent without a window or screen.
    std::optional<double> scaleFactor;
};

// Rounds v down to a whole device pixel; to whole points without a scale.
double pixelRounded(double v, std::optional<double> scaleFactor);

// A whole number of points, rounded down; 0 for negative or NaN lengths.
int wholePoints(double v);

// 8 points on every edge, or 0 when the first item of the first section spans the grid.
double dashboardSectionMargin(const std::vector<DashboardSection> &sections);

// Follows nested width breakpoints until a concrete height mode is reached.
DashboardSection::Item::HeightSizingMode resolvedHeightMode(const DashboardSection::Item::HeightSizingMode &mode, double availableWidth);

// The size of item within section. headerHeight is the section header's fitting height.
QSize dashboardItemSize(const DashboardSection::Item &item, double headerHeight, const DashboardSizingSpace &space);

// The smallest size that shows the view's content, its minimum size included.
QSize fittingSize(const QWidget *view);

// A header view's fitting size in whole points; 0 × 0 without a header.
QSize dashboardHeaderSize(const QWidget *header);
