#include "Frameworks/VantryLegacy/PreferencesHolder.h"

#include "Platform/Foundation/PreferenceValue.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPreferences, "vantry.preferences")

namespace VantryLegacy {

namespace {

bool domainExists(const Platform::UserDefaults &defaults, const QVariantMap &values)
{
    return !values.isEmpty() || (!defaults.filePath().isEmpty() && QFileInfo::exists(defaults.filePath()));
}

// Makes target hold exactly what source holds, writing only the keys that differ.
bool copyDomain(const QString &sourceName, const QString &targetName)
{
    const Platform::UserDefaults source(sourceName);
    source.synchronize();
    const QVariantMap values = source.dictionaryRepresentation();
    if (!domainExists(source, values))
        return false;

    Platform::UserDefaults target(targetName);
    target.synchronize();
    const QVariantMap existing = target.dictionaryRepresentation();
    bool written = true;
    for (auto it = existing.cbegin(); it != existing.cend(); ++it)
        if (!values.contains(it.key()))
            written = target.removeObject(it.key()) && written;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto current = existing.find(it.key());
        if (current == existing.cend() || !Platform::PreferenceValue::same(*current, it.value()))
            written = target.setValue(it.key(), it.value()) && written;
    }
    if (!written)
        qCWarning(lcPreferences) << "Could not store all of" << sourceName << "in" << targetName;
    return written;
}

} // namespace

PreferencesHolder::PreferencesHolder(const QString &domainName) : m_defaults(domainName) { }

QString PreferencesHolder::domainName() const
{
    return m_defaults.domain();
}

std::optional<bool> PreferencesHolder::getBool(const QString &key) const
{
    return m_defaults.boolForKey(key);
}

std::optional<qint64> PreferencesHolder::getInt(const QString &key) const
{
    return m_defaults.integerForKey(key);
}

std::optional<double> PreferencesHolder::getDouble(const QString &key) const
{
    const auto stored = m_defaults.object(key);
    if (!stored)
        return std::nullopt;
    if (stored->typeId() == QMetaType::Double)
        return stored->toDouble();
    if (stored->typeId() == QMetaType::LongLong)
        return double(stored->toLongLong());
    return std::nullopt;
}

std::optional<QString> PreferencesHolder::getString(const QString &key) const
{
    return m_defaults.stringForKey(key);
}

std::optional<QByteArray> PreferencesHolder::getData(const QString &key) const
{
    return m_defaults.dataForKey(key);
}

std::optional<QDateTime> PreferencesHolder::getDate(const QString &key) const
{
    return m_defaults.dateForKey(key);
}

std::optional<QStringList> PreferencesHolder::getStringArray(const QString &key) const
{
    const auto array = m_defaults.arrayForKey(key);
    if (!array)
        return std::nullopt;
    QStringList strings;
    strings.reserve(array->size());
    for (const QVariant &element : *array) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QVariantMap> PreferencesHolder::getDictionary(const QString &key) const
{
    return m_defaults.dictionaryForKey(key);
}

std::optional<QVariant> PreferencesHolder::object(const QString &key) const
{
    return m_defaults.object(key);
}

bool PreferencesHolder::set(bool value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(int value, const QString &key)
{
    return m_defaults.setValue(key, qint64(value));
}
bool PreferencesHolder::set(qint64 value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(double value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(const QString &value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(const QByteArray &value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(const QDateTime &value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(const QStringList &value, const QString &key)
{
    return m_defaults.setValue(key, value);
}
bool PreferencesHolder::set(const QVariant &object, const QString &key)
{
    return m_defaults.setValue(key, object);
}

bool PreferencesHolder::removeObject(const QString &key)
{
    return m_defaults.removeObject(key);
}

Platform::ObservationToken PreferencesHolder::observe(const QString &key, QObject *owner, Platform::UserDefaults::KeyCallback changed) const
{
    return m_defaults.observe(key, owner, std::move(changed));
}

void PreferencesHolder::removeObserver(const Platform::ObservationToken &token) const
{
    m_defaults.removeObserver(token);
}

bool PreferencesHolder::backUpDefaultsDomain(const QString &domainName)
{
    if (Platform::UserDefaults(domainName).isDamaged())
        return false;
    return copyDomain(domainName, domainName + fallbackDomainSuffix);
}

bool PreferencesHolder::restoreDefaultsDomainFromFallback(const QString &domainName)
{
    return copyDomain(domainName + fallbackDomainSuffix, domainName);
}

bool PreferencesHolder::restoreDamagedDefaultsDomain(const QString &domainName)
{
    if (!Platform::UserDefaults(domainName).isDamaged())
        return false;
    const Platform::UserDefaults fallback(domainName + fallbackDomainSuffix);
    if (fallback.isDamaged() || fallback.dictionaryRepresentation().isEmpty())
        return false;
    if (!copyDomain(fallback.domain(), domainName))
        return false;
    qCWarning(lcPreferences).noquote() << "The preferences of" << domainName << "were damaged; restored the copy of the previous start";
    return true;
}

} // namespace VantryLegacy
