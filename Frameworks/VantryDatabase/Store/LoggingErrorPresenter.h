/*
 * Declares the presenter that ErrorLogger falls back to when none is installed.
 */
#pragma once

#include "Frameworks/VantryDatabase/Store/ErrorPresenter.h"

namespace VantryDatabase {

class LoggingErrorPresenter final : public ErrorPresenter {
public:
    void present(const DatabaseError &error, const QString &file, int line) override;
};

} // namespace VantryDatabase
