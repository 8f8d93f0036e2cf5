#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace CrashReporting {

// What the crash-reporting client is started with. Reports are always kept locally; an upload
// needs an intake address, and there is none unless the build or the user configures one.
struct CrashReporterOptions {
    QString intakeAddress;
    QString environment = QStringLiteral("production");
    bool appHangTracking = false;
    double tracesSampleRate = 0.0;
    bool networkBreadcrumbs = false;
    QStringList tracePropagationTargets;
    QStringList failedRequestTargets;
    bool coreDataTracing = false;
    // Tags written into every report.
    QMap<QString, QString> tags;
    // Where reports go; empty means <state folder>/CrashReports.
    QString reportDirectory;
};

} // namespace CrashReporting
