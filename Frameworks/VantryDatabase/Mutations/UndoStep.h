#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace VantryDatabase {

// What one mutation changed, as it was before: applying the images in reverse order restores
// the state before the mutation. Updates keep only the columns they changed, so undoing one
// leaves alone what someone else changed in the same row since (the helper extending the
// activity that is being recorded, for example).
struct UndoStep {
    struct RowImage {
        enum class Kind {
            Inserted, // the row did not exist: undo removes it
            Updated,  // columns held values: undo writes them back
            Deleted,  // the whole row existed: undo puts it back
        };
        DatabaseTable table;
        qint64 id;
        Kind kind;
        // Column indexes into the table definition, and their values before.
        std::vector<int> columns;
        std::vector<QVariant> values;
    };

    QString actionName;
    std::vector<RowImage> rows;

    bool isEmpty() const { return rows.empty(); }
};

} // namespace VantryDatabase
