#pragma once

#include <QString>

namespace Platform {

// What every program does first, once its QCoreApplication exists: names itself, installs
// logging, and makes its own preference domain the standard one.
void configureProgram(const QString &name, const QString &identifier);

} // namespace Platform
