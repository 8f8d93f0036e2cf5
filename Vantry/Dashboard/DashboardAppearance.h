#pragma once

#include <QColor>
#include <QFont>

// The dashboard's fonts and colours, following the application's palette.
namespace DashboardAppearance {
QFont dashboardItemTitle();
QFont overviewBigMetric();
QFont overviewMetricSmallExplanation();
QColor label();
QColor link();
QColor cardHeaderUnderline();
QColor overviewSmallMetricExtra();
// A colour from red (-1) over grey (0) to green (1) for a productivity score.
QColor colorForProductivityScore(double score);
// amount 1 keeps the colour, smaller values darken it towards black.
QColor darkened(const QColor &color, double amount);
} // namespace DashboardAppearance
