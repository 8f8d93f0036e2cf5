/*
 * Fills a combo box with project titles, indented by tree depth, and keeps each project's raw ID
 * as the row's item data. Row 0 is "No Project" with an invalid QVariant, which
 * selectedProjectID() reads back as no selection. reload() rebuilds the rows and restores the
 * selection by ID rather than by row, since rows can move. Its last step, setSelectedProjectID(),
 * adds a row for an ID the list lacks.
 */
#include "Frameworks/VantryUI/Editors/ProjectPicker.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Platform/Foundation/Localization.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProjectPicker, "vantry.editors")

namespace VantryUI {

using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::ProjectWrapper;

namespace {

std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projectsOf(const VantryDatabase::Database &db)
{
    // The relays are the database's; reading them does not change the database.
    auto &database = const_cast<VantryDatabase::Database &>(db);
    if (auto holder = database.combinedProjectsHolderRelay().value())
        return holder;
    // Built for this call alone and not put in the relay, so the next reload reads again if the
    // relay is still empty.
    return std::make_shared<const VantryDatabase::CombinedProjectsHolder>(Project::fetchAll(db));
}

void appendTree(QList<std::pair<QString, qint64>> &items, const ProjectWrapper &node, int depth, const QString &indent)
{
    // The recursion goes through the listed children only, so a child left out here takes its
    // whole subtree with it.
    for (const auto &child : node.childrenWithoutArchived()) {
        // A node without a stored project gets no row, but its children are still visited one
        // level deeper.
        if (const auto &project = child->backingEntity())
            items.append({indent.repeated(depth) + project->title, project->id.rawValue});
        appendTree(items, *child, depth + 1, indent);
    }
}

} // namespace

ProjectPicker::ProjectPicker(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("projectPicker"));
    setAccessibleName(VTR("Project", "Time Entry Editor: Accessibility title of the project picker."));
    addItem(VTR("No Project", "Time Entry Editor: The choice of no project."), QVariant());
}

void ProjectPicker::addProjectItem(const QString &text, qint64 rawID)
{
    addItem(text, QVariant::fromValue(rawID));
}

void ProjectPicker::reload(const VantryDatabase::Database &db)
{
    // Kept for title lookups in setSelectedProjectID(), so the database must stay alive as long as
    // this picker can be asked to select a project.
    m_db = &db;
    // Read before clear(), which drops the item data the ID comes from.
    const auto selection = selectedProjectID();
    clear();
    addItem(VTR("No Project", "Time Entry Editor: The choice of no project."), QVariant());
    try {
        const auto projects = projectsOf(db);
        // Rows are gathered first and added after the whole walk, so an error thrown before then
        // adds none of them.
        QList<std::pair<QString, qint64>> items;
        const QString indent = QStringLiteral("    ");
        for (const auto &[membershipID, holder] : projects->holders())
            appendTree(items, *holder->root(), 0, indent);
        for (const auto &[text, id] : items)
            addProjectItem(text, id);
    } catch (const VantryDatabase::DatabaseError &error) {
        qCWarning(lcProjectPicker) << "Could not read the projects:" << error.message();
    }
    // Outside the try block, so the selection comes back after a failed read as well.
    setSelectedProjectID(selection);
}

std::optional<Identifier<Project>> ProjectPicker::selectedProjectID() const
{
    const QVariant data = currentData();
    if (!data.isValid())
        return std::nullopt;
    return Identifier<Project>(data.toLongLong());
}

void ProjectPicker::setSelectedProjectID(std::optional<Identifier<Project>> projectID)
{
    if (!projectID) {
        setCurrentIndex(0);
        return;
    }
    // The same qint64 variant that addProjectItem() stores, so the lookup compares like with like.
    int index = findData(QVariant::fromValue(projectID->rawValue));
    if (index < 0) {
        QString title = VTR("Unknown Project", "Time Entry Editor: A project that could not be found.");
        if (m_db) {
            try {
                if (const auto project = Project::fetch(*m_db, *projectID))
                    title = project->title;
            } catch (const VantryDatabase::DatabaseError &error) {
                qCWarning(lcProjectPicker) << "Could not read a project:" << error.message();
            }
        }
        addProjectItem(title, projectID->rawValue);
        // addItem() appends, so the new row is the last one: with 5 rows before, count() is 6 and
        // the index 5.
        index = count() - 1;
    }
    setCurrentIndex(index);
}

} // namespace VantryUI
