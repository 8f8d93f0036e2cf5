#include "VantryHelper/CallDetection/PowerManagementDumper.h"

#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"
#include "VantryHelper/CallDetection/PowerManagementAssertions.h"
#include "VantryHelper/CallDetection/RunningCallDetector.h"

#include <QDebug>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

void PowerManagementDumper::dumpPowerManagementAssertions()
{
    QTextStream out(stdout);
    dumpPowerManagementAssertions(out);
    out.flush();
}

void PowerManagementDumper::dumpPowerManagementAssertions(QTextStream &out)
{
    const QDateTime now = Platform::Scheduler::shared().now().toUTC();
    out << "Dump created at: " << now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << " +0000" << '\n';
    out << "Operating System: " << Platform::PlatformInfo::systemDescription() << '\n';
    const PowerManagementAssertions snapshot = PowerManagementAssertions::take([&out](const QString &piece) { out << piece << '\n'; });
    const QList<ApplicationAndMetadata> candidates = RunningCallDetector::sharedInstance().findCandidateCalls(
        snapshot.assertions, snapshot.appsWithMeetingRelatedPMAssertions, nullptr);
    out << "\nCall information derived from that:" << '\n';
    QStringList records;
    for (const ApplicationAndMetadata &candidate : candidates)
        records.append(candidate.debugDescription());
    out << '[' << records.join(QStringLiteral(", ")) << ']' << '\n';
    out.flush();
}

bool PowerManagementDumper::runIfRequested(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1) != QStringLiteral("--dumpPMAssertions"))
        return false;
    dumpPowerManagementAssertions();
    qInfo("Dump finished; exiting.");
    return true;
}
