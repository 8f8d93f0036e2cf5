#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Platform {

// What the running program is: its name and identifier (set by the program at start with
// Bundle::setMain({"VantryHelper", "info.norvaxel.VantryHelper"})), the version and build it was
// built as, and where its executable lives.
class Bundle {
public:
    // Info-dictionary keys, as code that reads bundle information expects them.
    static inline const QString NameKey = QStringLiteral("CFBundleName");
    static inline const QString IdentifierKey = QStringLiteral("CFBundleIdentifier");
    static inline const QString ShortVersionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString VersionKey = QStringLiteral("CFBundleVersion");
    static inline const QString ExecutableKey = QStringLiteral("CFBundleExecutable");

    // A bundle of the running executable with the build's version and build number.
    Bundle(QString name = {}, QString identifier = {});

    // The running program's bundle; before setMain(), named after the executable, without identifier.
    static Bundle main();
    static void setMain(const Bundle &bundle);

    QString name() const { return m_name; }
    QString identifier() const { return m_identifier; }
    // The marketing version ("2.0.0") and the build number; either may be empty.
    QString version() const { return m_version; }
    QString build() const { return m_build; }
    QString executablePath() const { return m_executablePath; }
    QString executableFolder() const;

    void setVersion(const QString &version) { m_version = version; }
    void setBuild(const QString &build) { m_build = build; }
    void setExecutablePath(const QString &path) { m_executablePath = path; }

    // The keys above, each present only when its value is not empty.
    QVariantMap infoDictionary() const;
    std::optional<QVariant> objectForInfoDictionaryKey(const QString &key) const;

    // A resource shipped with the program: Qt resources first (":/name.extension"), then the
    // installed data folder next to the executable ("../share/Vantry"). Nothing when not found.
    std::optional<QString> pathForResource(const QString &name, const QString &extension) const;

private:
    QString m_name;
    QString m_identifier;
    QString m_version;
    QString m_build;
    QString m_executablePath;
};

} // namespace Platform
