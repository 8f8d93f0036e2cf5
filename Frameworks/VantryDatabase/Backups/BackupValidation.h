#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace VantryDatabase {

// The outcome of checking a backup file from end to end. When valid, it holds the unpacked
// (and migrated) database in a temporary folder that lives as long as this value.
struct BackupValidation {
    bool isValid = false;
    // For the user: what is wrong with the file.
    QString message;
    int schemaVersion = 0;
    QString databasePath;
    std::shared_ptr<QTemporaryDir> workDirectory;
};

} // namespace VantryDatabase
