#include "VantryInfoExtractorService/Service/InfoExtractorServiceAddress.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

QDBusMessage getDetailsCall(const QVariantMap &record, int pid)
{
    const auto address = infoExtractorServiceAddress();
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath,
                                                       address.interfaceName, QStringLiteral("GetDetails"));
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
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath,
                                                       address.interfaceName, QStringLiteral("GetDetails"));
    call << QStringLiteral("not a record");
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10'000);
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
}
