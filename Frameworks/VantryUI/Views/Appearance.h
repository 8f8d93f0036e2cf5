#pragma once

#include "Frameworks/Packages/Rx/Observable.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace VantryUI {

// The look shared by every view of the main application: colours, fonts and sizes, read from
// the application's palette each time, so that a view that asks again after a palette change
// follows the desktop's light, dark or high-contrast scheme. No colour is written anywhere else.
class Appearance {
public:
    static constexpr double goldenRatio = 1.6180339887498949;

    struct Colors {
        // Text of a row that turns to the highlighted text colour while the row is selected.
        QColor textChangingOnSelection(bool selected = false) const;
        // Secondary text of such a row (rule counts, archived projects).
        QColor brightTextChangingOnSelection(bool selected = false) const;
        QColor secondaryText() const;
        QColor link() const;
        QColor windowBackground() const;
        // The main window's content background, a little apart from the sidebar's.
        QColor mainWindowBackground() const;
        QColor sidebarBackground() const;
        QColor separator() const;
        // Hints and explanation bubbles.
        QColor hintBackground() const;
        QColor hintText() const;
        QColor chartNoData() const;
        QColor badgeBackground(bool selected = false) const;
        QColor badgeText(bool selected = false) const;
    };
    struct Fonts {
        QFont system() const;
        QFont bold() const;
        QFont small() const;
        QFont heading() const;
        QFont smallChartNoData() const;
        QFont infoLabel() const;
    };
    struct Sizes {
        int groupingListRowHeight = 24;
        int activityListRowHeight = 24;
        int viewSpacing = 8;
        int smallSpacing = 4;
        int outerViewSpacing = 20;
        int popoverWidth = 320;
        int cornerRadius = 6;
    };

    static const Colors colors;
    static const Fonts fonts;
    static const Sizes size;

    // Whether the palette reads as dark (its window background darker than its text).
    static bool isDark(const QPalette &palette);
    static bool isDark();
    // High contrast: the text stands far apart from the window background.
    static bool isHighContrast(const QPalette &palette);
    // The current darkness now and on every change of the application's appearance.
    static Rx::Observable<bool> isDarkMode();

    // A colour between two, fraction 0 giving from, 1 giving to.
    static QColor blend(const QColor &from, const QColor &to, double fraction);
};

} // namespace VantryUI
