#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// The application tables of call detection, built once per process from the fixed lists and the
// hidden settings (CallDetectionSettings).
class CallDetectionTables {
public:
    CallDetectionTables() = delete;

    // Bundle identifiers whose calls are never detected (exact, case-sensitive membership).
    static const QSet<QString> &ignoredBundleIdentifiers();
    // Bundle-identifier fragment → meeting service, in walk order (the fixed rows, then the extra
    // rows of the settings; a setting for an existing fragment replaces its service in place).
    static const QList<QPair<QString, QString>> &meetingApplicationServiceNames();
    // The service of the first fragment the bundle identifier contains (case-sensitive).
    static std::optional<QString> serviceNameForBundleIdentifier(const QString &bundleIdentifier);

    // The web browsers' bundle identifiers.
    static const QStringList &webBrowsingBundleIdentifiers();
    // The same, lower-cased.
    static const QStringList &lowercasedWebBrowserBundleIdentifiers();
    // The browsers plus the shared engine process that holds their audio on some systems.
    static const QStringList &browserBundleIdentifiers();

    // The fixed ignore list as written, repeats included.
    static QStringList fixedIgnoredBundleIdentifiers();
    // The generated version families.
    static QStringList generatedIgnoredBundleIdentifiers();
};
