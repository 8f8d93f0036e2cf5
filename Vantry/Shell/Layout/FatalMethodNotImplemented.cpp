/*
 * Builds the not-implemented message and ends the process after printing it to standard error.
 */
#include "Vantry/Shell/Layout/FatalMethodNotImplemented.h"

#include <cstdio>
#include <cstdlib>

QString fatalMethodNotImplementedMessage(const QString &file, const QString &function)
{
    return QStringLiteral("Method ") % file % QStringLiteral(":") % function % QStringLiteral(" not implemented");
}

void fatalMethodNotImplemented(const QString &file, const QString &function)
{
    std::fprintf(stderr, "Fatal error: %s\n", qPrintable(fatalMethodNotImplementedMessage(file, function)));
    // Flushed by hand, because abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}
