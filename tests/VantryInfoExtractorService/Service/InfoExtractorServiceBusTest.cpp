#include "VantryInfoExtractorService/Service/InfoExtractorServiceAddress.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/TestEnvironment.h"

namespace {

QDBusMessage getDetailsCall(const QVariantMap &record, int pid)
{
    const auto address = infoExtractorServiceAddress();
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath, address.interfaceName,
                                                       QStringLiteral("GetDetails"));
    call << record << pid;
    return call;
}

} // namespace

TEST(InfoExtractorServiceBus, CallStartsTheServiceOnDemandAndAnswers)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const QString name = infoExtractorServiceAddress().serviceName;
    ASSERT_FALSE(bus.interface()->isServiceRegistered(name).value());

    const QVariantMap record{{QStringLiteral("class"), QStringLiteral("VQActivityDetails")},
                             {QStringLiteral("windowTitle"), QStringLiteral("Quarterly report")}};
    const QDBusMessage answer = bus.call(getDetailsCall(record, 4242), QDBus::Block, 10'000);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    ASSERT_EQ(answer.arguments().size(), 1);
    const QVariantMap reply = qdbus_cast<QVariantMap>(answer.arguments().at(0));
    EXPECT_EQ(reply.value(QStringLiteral("windowTitle")).toString(), QStringLiteral("Quarterly report"));
    EXPECT_TRUE(bus.interface()->isServiceRegistered(name).value());
}

TEST(InfoExtractorServiceBus, WrongSignatureIsRefused)
{
    const auto address = infoExtractorServiceAddress();
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath, address.interfaceName,
                                                       QStringLiteral("GetDetails"));
    call << QStringLiteral("not a record");
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10'000);
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
}

namespace {

QString runGdbus(const QString &record, QString *errors)
{
    const auto address = infoExtractorServiceAddress();
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), address.serviceName,
                 QStringLiteral("--object-path"), address.objectPath, QStringLiteral("--method"),
                 address.interfaceName + QStringLiteral(".GetDetails"), record, QStringLiteral("999999")});
    if (!gdbus.waitForFinished(15'000))
        return {};
    *errors = QString::fromUtf8(gdbus.readAllStandardError());
    return QString::fromUtf8(gdbus.readAllStandardOutput());
}

} // namespace

TEST(InfoExtractorServiceBus, GdbusCallNormalisesAMalformedRecord)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        GTEST_SKIP() << "gdbus is not installed";
    QString errors;
    const QString answer = runGdbus(QStringLiteral("{'class': <'VQActivityDetails'>, 'automationConsentState': <int64 99>, "
                                                   "'pathComponents': <[1, 2, 3]>, 'windowTitle': <'Inbox'>}"),
                                    &errors);
    ASSERT_FALSE(answer.isEmpty()) << errors.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("'automationConsentState': <int64 0>"))) << answer.toStdString();
    EXPECT_FALSE(answer.contains(QStringLiteral("pathComponents"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("'windowTitle': <'Inbox'>"))) << answer.toStdString();
}

TEST(InfoExtractorServiceBus, GdbusCallWithAnotherClassIsRefused)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        GTEST_SKIP() << "gdbus is not installed";
    QString errors;
    const QString answer = runGdbus(QStringLiteral("{'class': <'NSDictionary'>, 'windowTitle': <'Inbox'>}"), &errors);
    EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    EXPECT_FALSE(errors.isEmpty());
}

TEST(InfoExtractorServiceBus, TheServiceEndsWithItsBus)
{
    // A bus of this test's own, which the test can end.
    QTemporaryDir folder;
    QProcess bus;
    bus.setProgram(QStringLiteral("dbus-daemon"));
    bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                      QStringLiteral("--address=unix:path=") + folder.filePath(QStringLiteral("bus"))});
    bus.start();
    ASSERT_TRUE(VantryTest::waitFor([&] { return QFile::exists(folder.filePath(QStringLiteral("bus"))); }));

    QProcess service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("bus")));
    service.setProcessEnvironment(environment);
    service.setProgram(VantryTest::programPath(QStringLiteral("VantryInfoExtractorService")));
    service.start();
    ASSERT_TRUE(service.waitForStarted());
    QDBusConnection own = QDBusConnection::connectToBus(QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("bus")),
                                                        QStringLiteral("serviceLifetime"));
    ASSERT_TRUE(own.isConnected());
    ASSERT_TRUE(
        VantryTest::waitFor([&] { return own.interface()->isServiceRegistered(infoExtractorServiceAddress().serviceName).value(); }));
    QDBusConnection::disconnectFromBus(QStringLiteral("serviceLifetime"));

    bus.kill();
    bus.waitForFinished();
    EXPECT_TRUE(service.waitForFinished(15000)) << "the service outlived its bus";
    if (service.state() != QProcess::NotRunning) {
        service.kill();
        service.waitForFinished();
    }
}
