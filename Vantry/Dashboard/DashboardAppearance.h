#pragma once

#include <QColor>
#include <QFont>

class QWidget;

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

// Sets the colour of a label's text.
void setTextColor(QWidget &widget, const QColor &color);

// Charts. Colours are read from the palette each time, so a chart set up again after a
// palette change follows the light or dark scheme.
QFont smallChartLabel();
QFont chartValue();
QFont dashboardItemTitleOption();
QFont popoverDateTitle();
QFont shareableImageSubtitleFont();
// Bars of time, axis labels and value labels, the "(Other)" segment or slice.
QColor chartContents();
QColor chartLabel();
QColor otherInChart();
QColor shareableImageSubtitleColor();
// A colour keeping factor of its saturation (1 keeps it, 0 is grey).
QColor desaturated(const QColor &color, double factor);
} // namespace DashboardAppearance
