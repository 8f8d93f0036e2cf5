#pragma once

#include "Frameworks/VantryLegacy/PreferenceSetting.h"

#include "Platform/Foundation/ObservationToken.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

class QObject;

namespace VantryLegacy {

// Settings of one preference domain. The getters by key answer what is stored, or nothing when the
// key is unset or holds another kind, so that each caller applies the default its own code states;
// the typed properties of MainAppPreferences and HelperPreferences apply the defaults declared
// with them. Every setter writes at once. Safe to use from any thread; a change made by the other
// program is seen on the next read.
class PreferencesHolder {
public:
    // The domain that holds the backup copy of a domain is its name followed by this.
    static inline const QString fallbackDomainSuffix = QStringLiteral(".fallback");

    explicit PreferencesHolder(const QString &domainName);

    QString domainName() const;
    // The user-defaults object behind the holder. Always present here; optional for callers that
    // were written for a holder without one.
    std::optional<Platform::UserDefaults> defaultsObject() const { return m_defaults; }
    const Platform::UserDefaults &defaults() const { return m_defaults; }

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    // An integer stored under the key reads as its Double value too.
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QByteArray> getData(const QString &key) const;
    std::optional<QDateTime> getDate(const QString &key) const;
    // An array whose elements are all texts; nothing for any other value.
    std::optional<QStringList> getStringArray(const QString &key) const;
    std::optional<QVariantMap> getDictionary(const QString &key) const;
    std::optional<QVariant> object(const QString &key) const;

    // Each answers whether the value reached the domain file (it holds in this process either way).
    bool set(bool value, const QString &key);
    bool set(int value, const QString &key);
    bool set(qint64 value, const QString &key);
    bool set(double value, const QString &key);
    bool set(const QString &value, const QString &key);
    bool set(const QByteArray &value, const QString &key);
    bool set(const QDateTime &value, const QString &key);
    bool set(const QStringList &value, const QString &key);
    // set(object:forKey:): any value a domain holds; an invalid QVariant removes the key.
    bool set(const QVariant &object, const QString &key);
    bool set(const char *, const QString &) = delete; // would otherwise pick the bool overload
    bool removeObject(const QString &key);

    // Calls changed with the key's new value (nothing when removed) whenever it changes, in this
    // process or the other; see Platform::UserDefaults::observe.
    Platform::ObservationToken observe(const QString &key, QObject *owner, Platform::UserDefaults::KeyCallback changed) const;
    void removeObserver(const Platform::ObservationToken &token) const;

    // Stores the domain's current contents, unchanged, as the domain domainName + fallbackDomainSuffix.
    // Does nothing when the domain does not exist (no file and no values) or its file is damaged,
    // so a good copy is never replaced by an empty one. Answers whether a copy was stored.
    static bool backUpDefaultsDomain(const QString &domainName);
    // The reverse: replaces the domain's contents by its backup copy, when there is one.
    static bool restoreDefaultsDomainFromFallback(const QString &domainName);
    // When the domain's file is damaged and its backup copy is sound, puts the copy in its place
    // (the damaged file is kept aside). Answers whether it did.
    static bool restoreDamagedDefaultsDomain(const QString &domainName);

    // A typed setting read with its declared default.
    template <typename T>
    T value(const PreferenceSetting<T> &setting) const;
    template <typename T>
    bool setValue(const PreferenceSetting<T> &setting, const T &value);

private:
    Platform::UserDefaults m_defaults;
};

template <typename T>
T PreferencesHolder::value(const PreferenceSetting<T> &setting) const
{
    if constexpr (std::is_same_v<T, bool>) {
        return getBool(setting.key).value_or(setting.defaultValue);
    } else if constexpr (std::is_same_v<T, int>) {
        const auto stored = getInt(setting.key);
        if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max())
            return setting.defaultValue;
        return int(*stored);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return getInt(setting.key).value_or(setting.defaultValue);
    } else if constexpr (std::is_same_v<T, double>) {
        return getDouble(setting.key).value_or(setting.defaultValue);
    } else if constexpr (std::is_same_v<T, QString>) {
        return getString(setting.key).value_or(setting.defaultValue);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return getStringArray(setting.key).value_or(setting.defaultValue);
    } else if constexpr (std::is_same_v<T, std::optional<bool>>) {
        return getBool(setting.key);
    } else if constexpr (std::is_same_v<T, std::optional<QString>>) {
        return getString(setting.key);
    } else if constexpr (std::is_same_v<T, std::optional<QDateTime>>) {
        return getDate(setting.key);
    } else if constexpr (std::is_same_v<T, std::optional<QVariantMap>>) {
        return getDictionary(setting.key);
    } else {
        static_assert(!sizeof(T), "no stored form for this setting type");
    }
}

template <typename T>
bool PreferencesHolder::setValue(const PreferenceSetting<T> &setting, const T &value)
{
    if constexpr (
        std::is_same_v<
            T,
            std::optional<
                bool>> || std::is_same_v<T, std::optional<QString>> || std::is_same_v<T, std::optional<QDateTime>> || std::is_same_v<T, std::optional<QVariantMap>>) {
        if (!value)
            return removeObject(setting.key);
        return set(QVariant::fromValue(*value), setting.key);
    } else {
        return set(value, setting.key);
    }
}

} // namespace VantryLegacy
