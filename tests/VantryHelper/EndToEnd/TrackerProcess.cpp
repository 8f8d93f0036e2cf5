#include "TrackerProcess.h"

#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"

#include <QFile>

namespace VantryTest {

TrackerProcess::TrackerProcess() = default;

TrackerProcess::~TrackerProcess()
{
    stop();
}

bool TrackerProcess::start(const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    // Leaks at exit belong to the helper's own tests, not to what this test shows.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_started = QDateTime::currentDateTimeUtc();
    m_process.start(programPath(QStringLiteral("VantryHelper")), {});
    return m_process.waitForStarted(10000);
}

void TrackerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_log += m_process.readAll();
}

QString TrackerProcess::log()
{
    m_log += m_process.readAll();
    return QString::fromUtf8(m_log);
}

std::vector<VantryDatabase::AppActivityWithStrings> TrackerProcess::recorded() const
{
    const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
    if (!QFile::exists(path))
        return {};
    try {
        VantryDatabase::Database::Options options;
        options.path = path;
        options.observeExternalChanges = false;
        VantryDatabase::Database db(options);
        return VantryDatabase::AppActivityWithStrings::fetch(
            db, VantryDatabase::DateRange(m_started.addSecs(-60), QDateTime::currentDateTimeUtc().addSecs(60)));
    } catch (...) {
        return {};
    }
}

QString TrackerProcess::describeRecorded() const
{
    QString text;
    for (const auto &row : recorded())
        text += QStringLiteral("%1 | %2 | %3\n")
                    .arg(row.activity.windowTitle.value_or(QStringLiteral("(none)")), row.bundleIdentifier.value_or(QString()),
                         row.executable.value_or(QString()));
    return text;
}

std::optional<VantryDatabase::AppActivityWithStrings> TrackerProcess::activityTitled(const QString &title) const
{
    std::optional<VantryDatabase::AppActivityWithStrings> last;
    for (const auto &entry : recorded()) {
        if (entry.activity.windowTitle == title)
            last = entry;
    }
    return last;
}

} // namespace VantryTest
