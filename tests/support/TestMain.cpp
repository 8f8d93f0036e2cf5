// Test entry point: a headless Qt application in a world of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/vantry-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = base + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        qputenv(name, dir.toLocal8Bit());
    }
    // A program that falls back to the home (an unset XDG variable, a dot-folder) stays inside too.
    const QString home = base + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = base + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    qputenv("VANTRY_TEST_ROOT", base.toLocal8Bit());
    qputenv("VANTRY_LOG_TO_STDERR", "1");

    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Vantry"));
    return RUN_ALL_TESTS();
}
