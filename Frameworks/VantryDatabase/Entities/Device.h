#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>

#include <optional>
#include <vector>

namespace VantryDatabase {

class Database;

// A computer on which activities were recorded.
struct Device {
    Identifier<Device> id;
    QString uuid;
    std::optional<QString> name;

    bool operator==(const Device &) const = default;

    static std::vector<Device> fetchAll(const Database &db);
    // A stable identifier of this computer, the same for every program of this user on it.
    static QString currentDeviceUUID();
};

} // namespace VantryDatabase
