#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QComboBox>

#include <optional>

namespace VantryDatabase {
class Database;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

// The project choice of the time-entry editors: "No Project", then the personal projects and each
// team's, as trees. Archived projects are left out unless one is the selection, so that editing
// an entry never drops its project behind the user's back.
class ProjectPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ProjectPicker(QWidget *parent = nullptr);

    // Fills the list from the database's projects (read afresh when the database has none in
    // its holders yet); a failed read leaves only "No Project" and the selection.
    void reload(const VantryDatabase::Database &db);

    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> selectedProjectID() const;
    // A project that is not in the list (removed meanwhile) is kept as an "unknown" entry.
    void setSelectedProjectID(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID);

private:
    void addProjectItem(const QString &text, qint64 rawID);
    const VantryDatabase::Database *m_db = nullptr;
};

} // namespace VantryUI
