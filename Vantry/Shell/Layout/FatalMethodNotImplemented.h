#pragma once

#include <QString>

// The message of the stop below: "Method <file>:<function> not implemented".
QString fatalMethodNotImplementedMessage(const QString &file, const QString &function);

// Stops the process: a class built only in code was asked to load from an archive.
[[noreturn]] void fatalMethodNotImplemented(const QString &file, const QString &function);
