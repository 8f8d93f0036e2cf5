/*
 * Describes the running program from its executable's path, build-time macros and what the program
 * sets at start. Values live in a Bundle object; one process-wide copy, guarded by a mutex, is
 * stored by setMain() and handed out by main(). Lookups by key go through infoDictionary(), which
 * is built anew for each call, so they reflect the setters at once.
 */
#include "Platform/Foundation/Bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <memory>

#ifndef VANTRY_VERSION
#define VANTRY_VERSION ""
#endif
#ifndef VANTRY_BUILD
#define VANTRY_BUILD ""
#endif

namespace Platform {

namespace {

QString runningExecutable()
{
    // The kernel keeps this link pointing at the running executable; where it cannot be resolved
    // the result is an empty string, which the callers handle.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QMutex g_mainMutex;
std::unique_ptr<Bundle> g_main;

} // namespace

Bundle::Bundle(QString name, QString identifier)
    : m_name(std::move(name)), m_identifier(std::move(identifier)), m_version(QStringLiteral(VANTRY_VERSION)),
      m_build(QStringLiteral(VANTRY_BUILD)), m_executablePath(runningExecutable())
{
}

Bundle Bundle::main()
{
    QMutexLocker lock(&g_mainMutex);
    // The copy is made while the lock is held, so a later setMain() does not change a bundle
    // already handed out.
    if (g_main)
        return *g_main;
    const QString executable = runningExecutable();
    return Bundle(QFileInfo(executable).fileName());
}

void Bundle::setMain(const Bundle &bundle)
{
    QMutexLocker lock(&g_mainMutex);
    g_main = std::make_unique<Bundle>(bundle);
}

QString Bundle::executableFolder() const
{
    return m_executablePath.isEmpty() ? QString() : QFileInfo(m_executablePath).absolutePath();
}

QVariantMap Bundle::infoDictionary() const
{
    QVariantMap info;
    const auto put = [&info](const QString &key, const QString &value) {
        // Leaving out empty values makes objectForInfoDictionaryKey() return nothing for them
        // instead of an empty string.
        if (!value.isEmpty())
            info.insert(key, value);
    };
    put(NameKey, m_name);
    put(IdentifierKey, m_identifier);
    put(ShortVersionKey, m_version);
    put(VersionKey, m_build);
    put(ExecutableKey, m_executablePath.isEmpty() ? QString() : QFileInfo(m_executablePath).fileName());
    return info;
}

std::optional<QVariant> Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    const QVariantMap info = infoDictionary();
    const auto it = info.constFind(key);
    if (it == info.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> Bundle::pathForResource(const QString &name, const QString &extension) const
{
    if (name.isEmpty())
        return std::nullopt;
    const QString file = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    QStringList candidates{QStringLiteral(":/") + file};
    const QString folder = executableFolder();
    // With the executable in /usr/bin, "/usr/bin/../share" is cleaned to "/usr/share".
    if (!folder.isEmpty())
        candidates << QDir::cleanPath(folder + QStringLiteral("/../share/Vantry/") + file);
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    return std::nullopt;
}

} // namespace Platform
