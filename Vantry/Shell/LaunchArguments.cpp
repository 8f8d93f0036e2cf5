/*
 * Sorts the arguments into links and files in one pass, skipping empty ones and options.
 */
#include "Vantry/Shell/LaunchArguments.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

LaunchArguments LaunchArguments::parse(const QStringList &arguments, const QString &workingDirectory)
{
    // A scheme, then a colon: "vantry2://…", "vantry2:…", "file:///…".
    static const QRegularExpression schemePrefix(QStringLiteral("\\A[A-Za-z][A-Za-z0-9+.-]*:"));
    LaunchArguments result;
    const QDir base(workingDirectory);
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(u'-'))
            continue;
        // A drive path such as C:/a.txt also matches the scheme pattern, so on Windows the
        // absolute-path test keeps it a file.
        if (schemePrefix.match(argument).hasMatch() && !QDir::isAbsolutePath(argument)) {
            if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
                const QUrl url(argument);
                if (url.isLocalFile())
                    result.files.append(QDir::cleanPath(url.toLocalFile()));
                continue;
            }
            result.links.append(argument);
            continue;
        }
        // Started from /home/u, the argument ../b.txt becomes /home/b.txt.
        result.files.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return result;
}
