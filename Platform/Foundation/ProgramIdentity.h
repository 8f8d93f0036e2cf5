#pragma once

#include <QString>

namespace Platform {

// What every program does first, once its QCoreApplication exists: names itself, installs
// logging, and makes its own preference domain the standard one.
void configureProgram(const QString &name, const QString &identifier);

// How the process's allocator hands memory back to the system: a program that runs for weeks
// and frees and takes the same few hundred kilobytes every second keeps them instead of
// returning them each time and having them faulted in again. configureProgram() does this.
void keepFreedMemoryForReuse();

} // namespace Platform
