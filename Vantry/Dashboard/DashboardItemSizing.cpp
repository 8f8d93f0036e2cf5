/*
 * Turns the sizing modes of dashboard items into whole-point sizes. An item's height mode is first
 * resolved against the available width; height and width are then computed separately, rounded
 * down to device pixels where they derive from the container, and at last cut to whole points. The
 * sizing keeps no state between calls. Modes that cannot be evaluated, such as an empty list of
 * breakpoints, end the program through qFatal.
 */
#include "Vantry/Dashboard/DashboardItemSizing.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

using Item = DashboardSection::Item;

double pixelRounded(double v, std::optional<double> scaleFactor)
{
    // A missing, zero, negative, infinite or NaN scale counts as 1. The 1e-9 below keeps
    // floating-point error from costing a pixel: 99.9999999999 gives 100, while 10.3 at scale 2
    // gives floor(20.6) / 2 = 10.
    const double scale = scaleFactor && *scaleFactor > 0 && std::isfinite(*scaleFactor) ? *scaleFactor : 1.0;
    // Down, so that items meant to share a row exactly never overflow it by a pixel.
    return std::floor(v * scale + 1e-9) / scale;
}

int wholePoints(double v)
{
    if (!(v >= 0))
        return 0;
    const double floored = std::floor(v);
    // The cap comes before the cast because converting a double beyond int's range is undefined.
    return floored >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(floored);
}

double dashboardSectionMargin(const std::vector<DashboardSection> &sections)
{
    if (!sections.empty() && !sections.front().items.empty() && sections.front().items.front().isFullWidth)
        return 0;
    return 8;
}

Item::HeightSizingMode resolvedHeightMode(const Item::HeightSizingMode &mode, double availableWidth)
{
    Item::HeightSizingMode current = mode;
    while (auto *conditional = std::get_if<Item::HeightSizingMode::ConditionalOnWidth>(&current.value)) {
        if (conditional->entries.empty())
            qFatal(".conditionalOnWidth case not resolved");
        const Item::MinTotalWidthAndMode *chosen = &conditional->entries.back();
        // The first entry that fits wins, so the widest breakpoint belongs first: with 800, 500
        // and 0, a width of 600 takes 500. Where none fits, the last entry applies.
        for (const auto &entry : conditional->entries) {
            if (availableWidth >= entry.minTotalWidth) {
                chosen = &entry;
                break;
            }
        }
        // chosen points into current, so its mode is copied out before the assignment destroys the
        // list.
        Item::HeightSizingMode next = chosen->mode;
        current = std::move(next);
    }
    return current;
}

namespace {

double itemHeight(const Item::HeightSizingMode &mode, double headerHeight, const DashboardSizingSpace &space)
{
    if (auto *fixed = std::get_if<Item::HeightSizingMode::Fixed>(&mode.value))
        return fixed->height;
    const auto *fraction = std::get_if<Item::HeightSizingMode::FractionOfContainer>(&mode.value);
    if (!fraction)
        qFatal(".conditionalOnWidth case not resolved");
    const double header = headerHeight >= 0 ? std::floor(headerHeight) : 0; // NaN fails the test
    double h = pixelRounded((space.availableHeight - header) * fraction->fraction + fraction->plusConstant, space.scaleFactor);
    const double lower = fraction->min.value_or(0);
    const double upper = fraction->max.value_or(std::numeric_limits<double>::max());
    // Also turns NaN into the lower bound. The upper bound is applied last and wins if the two
    // cross.
    if (!(h >= lower))
        h = lower;
    return std::min(h, upper);
}

double itemWidth(const Item::WidthSizingMode &mode, const DashboardSizingSpace &space)
{
    const double W = space.availableWidth;
    if (auto *fixed = std::get_if<Item::WidthSizingMode::Fixed>(&mode.value))
        return fixed->width;
    if (auto *fill = std::get_if<Item::WidthSizingMode::Fill>(&mode.value)) {
        const double q = W / fill->minWidth;
        // A count outside the integer range has no meaning here; callers give a positive minimum.
        if (!std::isfinite(q) || q >= 9.2e18 || q <= -9.2e18)
            qFatal("fill width: %f / %f is not a usable item count", W, fill->minWidth);
        qint64 n = qint64(q);
        n = std::min(n, fill->maxItems);
        n = std::max<qint64>(n, 1);
        double w = 0;
        for (;;) {
            // For W = 900, minWidth 300 and spacing 10, three items get (900 - 20) / 3, about 293,
            // which is too narrow; two get 445. A single item is accepted even below minWidth.
            w = pixelRounded((W - double(n - 1) * space.interItemSpacing) / double(n), space.scaleFactor);
            if (w > fill->minWidth || n <= 1)
                break;
            --n;
        }
        return std::min(w, fill->maxWidth);
    }
    const auto &fractions = std::get<Item::WidthSizingMode::ConditionalFractions>(mode.value).fractions;
    if (fractions.empty())
        qFatal("no width fractions specified");
    const Item::FractionAndMinWidth *chosen = &fractions.back();
    for (const auto &entry : fractions) {
        if (W >= entry.requiredTotalWidth) {
            chosen = &entry;
            break;
        }
    }
    // Half of 1000 with a constant of -5 gives 495, so two such items and a spacing of 10 fill the
    // row exactly.
    return pixelRounded(W * chosen->fraction + chosen->plusConstant, space.scaleFactor);
}

} // namespace

QSize dashboardItemSize(const Item &item, double headerHeight, const DashboardSizingSpace &space)
{
    const auto heightMode = resolvedHeightMode(item.height, space.availableWidth);
    const double h = itemHeight(heightMode, headerHeight, space);
    const double w = itemWidth(item.width, space);
    return QSize(wholePoints(w), wholePoints(h));
}

QSize fittingSize(const QWidget *view)
{
    return view ? view->sizeHint().expandedTo(view->minimumSize()) : QSize(0, 0);
}

QSize dashboardHeaderSize(const QWidget *header)
{
    if (!header)
        return QSize(0, 0);
    const QSize fitting = fittingSize(header);
    return QSize(std::max(fitting.width(), 0), std::max(fitting.height(), 0));
}
