#include "Vantry/Shell/ProjectColors.h"

#include "Frameworks/VantryDatabase/Entities/Project.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcProjectColors, "vantry.shell.projectcolors")

const QStringList &ProjectColors::palette()
{
    static const QStringList colors{
        QStringLiteral("#3B82F6"), QStringLiteral("#10B981"), QStringLiteral("#F59E0B"), QStringLiteral("#EF4444"),
        QStringLiteral("#8B5CF6"), QStringLiteral("#EC4899"), QStringLiteral("#14B8A6"), QStringLiteral("#F97316"),
        QStringLiteral("#6366F1"), QStringLiteral("#84CC16"), QStringLiteral("#06B6D4"), QStringLiteral("#A855F7"),
    };
    return colors;
}

QString ProjectColors::nextColor(const VantryDatabase::Database &db,
                                 std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> parentID)
{
    std::vector<VantryDatabase::Project> projects;
    try {
        projects = VantryDatabase::Project::fetchAll(db);
    } catch (const std::exception &error) {
        qCWarning(lcProjectColors) << "Could not read the projects:" << error.what();
        return palette().constFirst();
    }
    QStringList used;
    for (const VantryDatabase::Project &project : projects)
        if (project.parentID == parentID && !project.isArchived)
            used << project.color.toUpper();
    for (const QString &color : palette())
        if (!used.contains(color))
            return color;
    return palette().at(used.size() % palette().size());
}
