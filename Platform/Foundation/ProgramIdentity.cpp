#include "Platform/Foundation/ProgramIdentity.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QCoreApplication>

#include <malloc.h>

namespace Platform {

void keepFreedMemoryForReuse()
{
    // The allocator's default threshold moves with the largest block it last handed back, so a
    // sample that frees a few pages of scratch memory at the top of the heap shrinks it and the
    // next one grows it again: two system calls and the page faults of each sample.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
}

void configureProgram(const QString &name, const QString &identifier)
{
    keepFreedMemoryForReuse();
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationDomain(QStringLiteral("norvaxel.info"));
    Log::install();
    Bundle::setMain(Bundle(name, identifier));
    UserDefaults::setStandardDomain(identifier);
    Paths::keepOwnFoldersPrivate();
}

} // namespace Platform
