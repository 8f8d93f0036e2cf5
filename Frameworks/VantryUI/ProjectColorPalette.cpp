/*
 * Computes project colours in HSV: a scheme fixes saturation and value while the hue varies, and
 * shades keep hue and saturation while the value falls.
 */
#include "Frameworks/VantryUI/ProjectColorPalette.h"

std::optional<QColor> ProjectColorPalette::forColorable(int integerHue, int colorScheme)
{
    if (integerHue < 0 || integerHue > 255)
        return std::nullopt;
    // Dividing by 256 keeps 255 just below a full turn (0.996), so it does not coincide with hue
    // 0.
    const double hue = integerHue / 256.0;
    switch (TopLevelProjectColorScheme(colorScheme)) {
    case TopLevelProjectColorScheme::vivid:
        return QColor::fromHsvF(float(hue), 0.65f, 0.90f);
    case TopLevelProjectColorScheme::soft:
        return QColor::fromHsvF(float(hue), 0.35f, 0.95f);
    case TopLevelProjectColorScheme::deep:
        return QColor::fromHsvF(float(hue), 0.75f, 0.60f);
    }
    return std::nullopt;
}

QList<QColor> ProjectColorPalette::makeRangeOfSimilarColors(const QColor &color, double darkeningBy)
{
    QList<QColor> colors;
    // A step of zero or less would never end the loop below; the negated test also rejects NaN.
    if (!color.isValid() || !(darkeningBy > 0))
        return colors;
    const QColor hsv = color.toHsv();
    // A value of 0.90 with a step of 0.25 gives 0.90, 0.65, 0.40 and 0.15.
    for (double value = hsv.valueF(); value > 0; value -= darkeningBy)
        colors.append(QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), float(value), hsv.alphaF()));
    return colors;
}

QList<int> ProjectColorPalette::hues()
{
    QList<int> result;
    for (int hue = 0;; hue += 19) {
        result.append(hue);
        if (hue >= 238)
            break;
    }
    return result;
}
