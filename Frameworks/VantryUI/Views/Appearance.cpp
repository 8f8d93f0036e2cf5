#include "Frameworks/VantryUI/Views/Appearance.h"

#include "Platform/AppKit/Appearance.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace VantryUI {

const Appearance::Colors Appearance::colors;
const Appearance::Fonts Appearance::fonts;
const Appearance::Sizes Appearance::size;
const Appearance::Spacing Appearance::spacing;

namespace {

QPalette palette()
{
    return QGuiApplication::palette();
}

double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A tint of the window background towards its text; high contrast keeps the plain colours.
QColor tint(double fraction)
{
    const QPalette p = palette();
    if (Appearance::isHighContrast(p))
        return p.color(QPalette::Window);
    return Appearance::blend(p.color(QPalette::Window), p.color(QPalette::WindowText), fraction);
}

} // namespace

const QStringList &Appearance::projectColors()
{
    static const QStringList colors{QStringLiteral("#3366cc"), QStringLiteral("#dc3912"), QStringLiteral("#ff9900"),
                                    QStringLiteral("#109618"), QStringLiteral("#990099"), QStringLiteral("#0099c6"),
                                    QStringLiteral("#dd4477"), QStringLiteral("#66aa00"), QStringLiteral("#b82e2e"),
                                    QStringLiteral("#316395")};
    return colors;
}

QColor Appearance::blend(const QColor &from, const QColor &to, double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    const auto mix = [&](double a, double b) { return a + (b - a) * fraction; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

bool Appearance::isDark(const QPalette &p)
{
    return Platform::Appearance::nameFor(p) == Platform::Appearance::Name::Dark;
}

bool Appearance::isDark()
{
    return isDark(palette());
}

bool Appearance::isHighContrast(const QPalette &p)
{
    // Ordinary light and dark schemes stay below 19:1; only the black-on-white kind reaches it.
    return contrast(p.color(QPalette::Window), p.color(QPalette::WindowText)) >= 20.0;
}

Rx::Observable<bool> Appearance::isDarkMode()
{
    return Rx::Observable<bool>::create([](const Rx::Observer<bool> &observer) {
        observer.onNext(isDark());
        auto connection = QObject::connect(
            &Platform::Appearance::shared(), &Platform::Appearance::changed,
            [observer](Platform::Appearance::Name name) { observer.onNext(name == Platform::Appearance::Name::Dark); });
        return Rx::Disposable::create([connection] { QObject::disconnect(connection); });
    });
}

QColor Appearance::color(ColorRole role)
{
    switch (role) {
    case ColorRole::label:
        return colors.label();
    case ColorRole::brightLabel:
        return colors.brightLabel();
    case ColorRole::secondaryText:
        return colors.secondaryText();
    case ColorRole::link:
        return colors.link();
    case ColorRole::unassignedProject:
        return colors.unassignedProject();
    case ColorRole::hintText:
        return colors.hintText();
    }
    return colors.label();
}

QColor Appearance::Colors::label() const
{
    return palette().color(QPalette::WindowText);
}

QColor Appearance::Colors::brightLabel() const
{
    const QPalette p = palette();
    if (isHighContrast(p))
        return p.color(QPalette::WindowText);
    return blend(p.color(QPalette::WindowText), p.color(QPalette::Window), 0.4);
}

QColor Appearance::Colors::unassignedProject() const
{
    return tint(0.35);
}

QColor Appearance::Colors::textChangingOnSelection(bool selected) const
{
    const QPalette p = palette();
    return p.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

QColor Appearance::Colors::brightTextChangingOnSelection(bool selected) const
{
    const QPalette p = palette();
    if (selected)
        return blend(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight), 0.3);
    return secondaryText();
}

QColor Appearance::Colors::secondaryText() const
{
    const QPalette p = palette();
    if (isHighContrast(p))
        return p.color(QPalette::Text);
    return blend(p.color(QPalette::Text), p.color(QPalette::Base), 0.45);
}

QColor Appearance::Colors::link() const
{
    return palette().color(QPalette::Link);
}

QColor Appearance::Colors::windowBackground() const
{
    return palette().color(QPalette::Window);
}

QColor Appearance::Colors::mainWindowBackground() const
{
    return palette().color(QPalette::Base);
}

QColor Appearance::Colors::sidebarBackground() const
{
    return tint(0.04);
}

QColor Appearance::Colors::separator() const
{
    const QPalette p = palette();
    return blend(p.color(QPalette::Window), p.color(QPalette::WindowText), isHighContrast(p) ? 1.0 : 0.15);
}

QColor Appearance::Colors::hintBackground() const
{
    return palette().color(QPalette::ToolTipBase);
}

QColor Appearance::Colors::hintText() const
{
    return palette().color(QPalette::ToolTipText);
}

QColor Appearance::Colors::chartNoData() const
{
    return secondaryText();
}

QColor Appearance::Colors::lightShadow() const
{
    QColor shadow = palette().color(QPalette::Shadow);
    shadow.setAlphaF(Appearance::isDark() ? 0.5f : 0.15f);
    return shadow;
}

QColor Appearance::Colors::cardHeaderUnderline() const
{
    return separator();
}

QColor Appearance::Colors::grid() const
{
    return tint(0.1);
}

QColor Appearance::Colors::badgeBackground(bool selected) const
{
    const QPalette p = palette();
    if (selected)
        return blend(p.color(QPalette::Highlight), p.color(QPalette::HighlightedText), 0.25);
    return tint(0.12);
}

QColor Appearance::Colors::badgeText(bool selected) const
{
    return textChangingOnSelection(selected);
}

QFont Appearance::Fonts::system() const
{
    return QApplication::font();
}

QFont Appearance::Fonts::bold() const
{
    QFont font = system();
    font.setBold(true);
    return font;
}

QFont Appearance::Fonts::small() const
{
    QFont font = system();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    return font;
}

QFont Appearance::Fonts::heading() const
{
    QFont font = bold();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    return font;
}

QFont Appearance::Fonts::smallChartNoData() const
{
    return small();
}

QFont Appearance::Fonts::infoLabel() const
{
    return small();
}

QFont Appearance::Fonts::preferencesText() const
{
    return system();
}

QFont Appearance::Fonts::system(double pointSize, QFont::Weight weight) const
{
    QFont font = system();
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace VantryUI
