/*
 * Derives the dashboard's fonts and colours from the application's font and palette on each call,
 * so nothing is cached and a result follows the settings of that moment. Score colours, the
 * substitute accent and the subtitle colour of shared pictures are fixed values. Most chart fonts
 * come from one scaling helper.
 */
#include "Vantry/Dashboard/DashboardAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace DashboardAppearance {

QFont dashboardItemTitle()
{
    QFont font = QApplication::font();
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont overviewBigMetric()
{
    QFont font = QApplication::font();
    // The point size is -1 for a font specified in pixels, which cannot be scaled this way; 24
    // points are used then.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 2.2 : 24);
    font.setWeight(QFont::Medium);
    return font;
}

QFont overviewMetricSmallExplanation()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

QColor label()
{
    return QApplication::palette().color(QPalette::WindowText);
}
QColor link()
{
    return QApplication::palette().color(QPalette::Link);
}

QColor cardHeaderUnderline()
{
    QColor color = label();
    color.setAlphaF(0.1f);
    return color;
}

QColor overviewSmallMetricExtra()
{
    return QApplication::palette().color(QPalette::PlaceholderText);
}

// Blends from grey towards green or red by the size of the score. For 0.5 the result is halfway to
// green: red 97, green 171, blue 118. Scores beyond ±1 get the full end colour, and NaN or
// infinity gives grey.
QColor colorForProductivityScore(double score)
{
    const double s = std::isfinite(score) ? std::clamp(score, -1.0, 1.0) : 0.0;
    const QColor neutral(142, 142, 147), good(52, 199, 89), bad(255, 59, 48);
    const QColor &end = s >= 0 ? good : bad;
    const double t = std::abs(s);
    auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(neutral.red(), end.red()), mix(neutral.green(), end.green()), mix(neutral.blue(), end.blue()));
}

QColor darkened(const QColor &color, double amount)
{
    const double a = std::clamp(amount, 0.0, 1.0);
    // Scales the three channels and keeps the alpha, so a translucent colour stays equally
    // translucent.
    return QColor::fromRgbF(float(color.redF() * a), float(color.greenF() * a), float(color.blueF() * a), color.alphaF());
}

void setTextColor(QWidget &widget, const QColor &color)
{
    // Starts from the widget's own palette so that its other colour roles are kept.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

namespace {
QFont scaledFont(double factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    // A font specified in pixels keeps its size; only the weight is changed then.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}
} // namespace

QFont smallChartLabel()
{
    return scaledFont(0.8);
}
QFont chartValue()
{
    return scaledFont(0.8, QFont::Medium);
}
QFont dashboardItemTitleOption()
{
    return dashboardItemTitle();
}
QFont popoverDateTitle()
{
    return scaledFont(1.0, QFont::DemiBold);
}
QFont shareableImageSubtitleFont()
{
    return scaledFont(0.9, QFont::Medium);
}

QColor chartContents()
{
    // The palette's accent, kept saturated enough to read as a bar on both schemes.
    QColor accent = QApplication::palette().color(QPalette::Highlight);
    // A grey or very pale highlight colour would hardly stand out as a bar, so a fixed blue
    // replaces it.
    if (accent.hsvSaturationF() < 0.25f)
        accent = QColor(10, 132, 255);
    return accent;
}

QColor chartLabel()
{
    QColor color = label();
    color.setAlphaF(0.75f);
    return color;
}

QColor otherInChart()
{
    return QApplication::palette().color(QPalette::Mid);
}

QColor shareableImageSubtitleColor()
{
    return QColor(0x8E, 0x8E, 0x93);
} // the image is always white

QColor desaturated(const QColor &color, double factor)
{
    const double f = std::clamp(factor, 0.0, 1.0);
    const float h = color.hslHueF(), s = color.hslSaturationF(), l = color.lightnessF();
    // The hue is -1 for greys, which fromHslF() does not accept. Using 0 changes nothing visible,
    // because a grey has no saturation.
    return QColor::fromHslF(h < 0 ? 0 : h, float(s * f), l, color.alphaF());
}

} // namespace DashboardAppearance
