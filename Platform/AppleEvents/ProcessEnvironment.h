#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Platform {

// Reads other processes' environments from /proc/<pid>/environ. Only processes of this user (or
// any, for root) can be read; for the others every answer is nullopt.
class ProcessEnvironment {
public:
    ProcessEnvironment() = delete;

    // The value of name in the environment the process started with.
    static std::optional<QString> value(qint32 processIdentifier, const QString &name);
    // The raw environ block of the process (NUL-separated NAME=value entries).
    static std::optional<QByteArray> environment(qint32 processIdentifier);
    // The value of name in an environ block (NUL-separated NAME=value entries).
    static std::optional<QString> valueIn(const QByteArray &environ, const QString &name);
    // Whether the process exists (also when it belongs to another user).
    static bool processExists(qint32 processIdentifier);
    // The identifiers of the processes that can be seen now.
    static QList<qint32> processIdentifiers();
};

} // namespace Platform
