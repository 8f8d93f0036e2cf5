#include "Platform/Foundation/ProgramIdentity.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QCoreApplication>

namespace Platform {

void configureProgram(const QString &name, const QString &identifier)
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationDomain(QStringLiteral("norvaxel.info"));
    Log::install();
    Bundle::setMain(Bundle(name, identifier));
    UserDefaults::setStandardDomain(identifier);
    Paths::keepOwnFoldersPrivate();
}

} // namespace Platform
