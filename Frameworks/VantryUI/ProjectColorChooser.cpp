/*
 * Picks the colour a new project starts with and returns it as lower-case hex text. One pass over
 * the fetched projects collects the siblings' colours and the parent's colour. The stored schemes
 * then decide which candidate list is searched for a colour not yet taken. Nothing is written
 * here, so two calls without a saved project in between give the same answer.
 */
#include "Frameworks/VantryUI/ProjectColorChooser.h"

#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ProjectColorPalette.h"

#include <QColor>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcProjectColors, "vantry.projectcolors")

namespace VantryUI {

namespace {

// Lower case matters because firstUnused compares text with siblings' colours that nextColor has
// lowered too.
QString hexName(const QColor &color)
{
    return color.name(QColor::HexRgb).toLower();
}

// The scheme's colours of the standard hues, in order.
QList<QColor> hueColors(int scheme)
{
    QList<QColor> colors;
    for (const int hue : ProjectColorPalette::hues())
        if (const auto color = ProjectColorPalette::forColorable(hue, scheme))
            colors.append(*color);
    // The standard hues are all within 0…255 and vivid is a known scheme, so the result is never
    // empty; first() and the modulo in firstUnused rely on that.
    if (colors.isEmpty()) // a stored scheme this version does not know
        for (const int hue : ProjectColorPalette::hues())
            colors.append(*ProjectColorPalette::forColorable(hue, int(TopLevelProjectColorScheme::vivid)));
    return colors;
}

// The first colour no sibling has; once all are taken, round and round.
QString firstUnused(const QList<QColor> &colors, const QStringList &used)
{
    for (const QColor &color : colors)
        if (!used.contains(hexName(color)))
            return hexName(color);
    // The index comes from the number of siblings, duplicates included: with 14 colours all taken
    // by 16 siblings, 16 % 14 = 2 gives the third colour.
    return hexName(colors.at(used.size() % colors.size()));
}

} // namespace

QString ProjectColorChooser::nextColor(const VantryDatabase::Database &db,
                                       std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> parentID)
{
    const auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    const QList<QColor> topLevel = hueColors(preferences.topLevelProjectColorScheme());
    std::vector<VantryDatabase::Project> projects;
    try {
        projects = VantryDatabase::Project::fetchAll(db);
    } catch (const std::exception &error) {
        qCWarning(lcProjectColors) << "Could not read the projects:" << error.what();
        return hexName(topLevel.first());
    }
    QStringList siblings;
    std::optional<QColor> parentColor;
    for (const VantryDatabase::Project &project : projects) {
        // Without a parentID this matches the projects that have no parent. Archived siblings are
        // skipped, so their colours become free again.
        if (project.parentID == parentID && !project.isArchived)
            siblings.append(project.color.toLower());
        if (parentID && project.id == *parentID) {
            const QColor color = QColor::fromString(project.color);
            if (color.isValid())
                parentColor = color;
        }
    }
    // Reached for a top-level project, and also when the parent was not found or its colour text
    // does not parse.
    if (!parentColor)
        return firstUnused(topLevel, siblings);

    switch (ChildProjectColorScheme(preferences.childProjectColorScheme())) {
    case ChildProjectColorScheme::shadesOfParent: {
        // The parent's colour, then ever darker shades of it, as the pane's preview row.
        const QList<QColor> shades = ProjectColorPalette::makeRangeOfSimilarColors(*parentColor, ProjectColorPalette::childShadeStep);
        // Black has no darker shades and gives an empty list, so the child takes the parent's
        // colour. Otherwise the first shade is the parent's own colour, which the first child
        // gets.
        return shades.isEmpty() ? hexName(*parentColor) : firstUnused(shades, siblings);
    }
    case ChildProjectColorScheme::sameAsParent:
        return hexName(*parentColor);
    default:
        return firstUnused(topLevel, siblings);
    }
}

} // namespace VantryUI
