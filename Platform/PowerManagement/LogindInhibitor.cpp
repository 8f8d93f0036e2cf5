/*
 * Writes and reads an inhibitor lock as a D-Bus structure.
 */
#include "Platform/PowerManagement/LogindInhibitor.h"

namespace Platform {

QDBusArgument &operator<<(QDBusArgument &argument, const LogindInhibitor &inhibitor)
{
    argument.beginStructure();
    argument << inhibitor.what << inhibitor.who << inhibitor.why << inhibitor.mode << inhibitor.uid << inhibitor.pid;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, LogindInhibitor &inhibitor)
{
    argument.beginStructure();
    // Fields must follow the wire order (ssssuu), four strings and then two unsigned 32-bit
    // numbers, so both operators have to change together.
    argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> inhibitor.uid >> inhibitor.pid;
    argument.endStructure();
    return argument;
}

} // namespace Platform
