#pragma once

#include <QColor>
#include <QList>

#include <optional>

// How project colours are made from a project's hue (0…255), in the schemes the Advanced pane
// offers: new projects get them (ProjectColorChooser) and the pane previews them. Raw values are
// the stored ones.
enum class TopLevelProjectColorScheme { vivid = 0, soft = 1, deep = 2 };
enum class ChildProjectColorScheme { shadesOfParent = 0, sameAsParent = 1, ownHues = 2 };

class ProjectColorPalette {
public:
    ProjectColorPalette() = delete;

    // The hues of the first projects, 19 apart: 0, 19, …, 247 (fourteen).
    static QList<int> hues();
    // The darkening step between the shades of a parent's colour that child projects take.
    static constexpr double childShadeStep = 0.07647058823529412;

    // The colour of a hue in a top-level scheme; nothing for a hue outside 0…255 or an unknown
    // scheme.
    static std::optional<QColor> forColorable(int integerHue, int colorScheme);
    // color followed by ever darker shades, each darkeningBy (0…1) darker in value than the one
    // before, down to black.
    static QList<QColor> makeRangeOfSimilarColors(const QColor &color, double darkeningBy);
};
