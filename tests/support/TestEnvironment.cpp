#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace VantryTest {

QString temporaryRoot()
{
    return qEnvironmentVariable("VANTRY_TEST_ROOT");
}

QString programPath(const QString &name)
{
    const QString buildDir = qEnvironmentVariable("VANTRY_BUILD_DIR");
    return QDir(buildDir).filePath(QStringLiteral("bin/") + name);
}

QString fixturePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/") + relative);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace VantryTest
