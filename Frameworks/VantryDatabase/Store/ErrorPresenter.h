#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include <QString>

namespace VantryDatabase {

// Shows a database error to the user. The programs install one that opens an alert; the
// default one writes the log; tests install one that records.
class ErrorPresenter {
public:
    virtual ~ErrorPresenter() = default;
    // Called on the main thread. file and line name the call site that started the work.
    virtual void present(const DatabaseError &error, const QString &file, int line) = 0;
};

} // namespace VantryDatabase
