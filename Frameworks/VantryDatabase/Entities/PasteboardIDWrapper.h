#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>

#include <vector>

class QMimeData;

namespace VantryDatabase {

// Entity identifiers on the clipboard and in drags, one data type per kind of entity, so a
// drop target only accepts the kind it can take. The data is a JSON array of decimal texts (a
// 64-bit identifier does not fit a JSON number exactly);
// anything else on the pasteboard reads as no identifiers.
class PasteboardIDWrapper {
public:
    enum class Kind { Project, Filter, AppActivity, TaskActivity };

    static QString readableType(Kind kind);
    // The type under which a copy or drag marks that it came from this application.
    static QString pasteboardSourceType();

    static void write(QMimeData &data, Kind kind, const std::vector<qint64> &identifiers);
    template <class Entity>
    static void write(QMimeData &data, Kind kind, const std::vector<Identifier<Entity>> &identifiers)
    {
        std::vector<qint64> raw;
        raw.reserve(identifiers.size());
        for (const auto &id : identifiers)
            raw.push_back(id.rawValue);
        write(data, kind, raw);
    }
    static std::vector<qint64> identifiers(Kind kind, const QMimeData &data);
};

} // namespace VantryDatabase
