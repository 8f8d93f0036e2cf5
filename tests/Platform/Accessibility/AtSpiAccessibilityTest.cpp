// The AT-SPI backend against a real Qt window, on an accessibility bus of the test's own.
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

using AtSpiTest::read;

// Depth-first through the tree, bounded, for the first element the test accepts.
AXElement find(const AXElement &root, const std::function<bool(const AXElement &)> &test, int depth = 10)
{
    if (depth < 0)
        return {};
    if (test(root))
        return root;
    for (const AXElement &child : read(root, AXAttribute::Children).toElements()) {
        if (const AXElement found = find(child, test, depth - 1); found.isValid())
            return found;
    }
    return {};
}

std::function<bool(const AXElement &)> roleAndTitle(const QString &role, const QString &title)
{
    return [=](const AXElement &element) {
        return read(element, AXAttribute::Role).toString() == role && read(element, AXAttribute::Title).toString() == title;
    };
}

class AtSpiAccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skipReason = AtSpiTestBus::start(); }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        Accessibility::setBackend(&backend);
    }

    void TearDown() override
    {
        Accessibility::setBackend(nullptr);
        stopProbe();
    }

    // Starts the probe window and waits until its application shows a window on the bus.
    AXElement startProbe()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        probe.start(QDir(qEnvironmentVariable("VANTRY_BUILD_DIR")).filePath("tests/AccessibilityProbeWindow"), {});
        if (!probe.waitForStarted(5000))
            return {};
        if (!VantryTest::waitFor([&] { return probeOutput().contains("ready"); }, 15000))
            return {};
        const AXElement application = Accessibility::createApplication(probe.processId());
        VantryTest::waitFor([&] { return !read(application, AXAttribute::Windows).toElements().isEmpty(); }, 15000);
        return application;
    }

    QByteArray probeOutput()
    {
        output += probe.readAllStandardOutput();
        return output;
    }

    void stopProbe()
    {
        if (probe.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(probe.processId()), SIGCONT);
        probe.kill();
        probe.waitForFinished(5000);
    }

    static bool screenReaderEnabled()
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        message << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 2000);
        return !reply.arguments().isEmpty() && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    }

    static inline QString skipReason;

    AtSpiAccessibility backend;
    QProcess probe;
    QByteArray output;
};

TEST_F(AtSpiAccessibilityTest, ReadsTheWindowOfAQtApplication)
{
    const AXElement app = startProbe();
    ASSERT_TRUE(app.isValid()) << "probe window did not start";
    const QList<AXElement> windows = read(app, AXAttribute::Windows).toElements();
    ASSERT_EQ(windows.size(), 1) << "the probe's window never appeared on the accessibility bus";
    const AXElement window = windows.first();

    EXPECT_EQ(read(app, AXAttribute::Role).toString(), "AXApplication");
    EXPECT_EQ(read(window, AXAttribute::Role).toString(), "AXWindow");
    EXPECT_EQ(read(window, AXAttribute::Subrole).toString(), "AXStandardWindow");
    EXPECT_EQ(read(window, AXAttribute::Title).toString(), "Vantry Probe Window");
    EXPECT_EQ(read(window, AXAttribute::Parent).toElement(), app);
    EXPECT_EQ(read(app, AXAttribute::MainWindow).toElement(), window);
    // Without a window manager the probe gives itself the input focus.
    EXPECT_TRUE(VantryTest::waitFor([&] { return read(app, AXAttribute::FocusedWindow).toElement() == window; }, 20000));
    EXPECT_EQ(read(app, AXAttribute::Frontmost), AXValue(true));
    EXPECT_EQ(read(Accessibility::createSystemWide(), AXAttribute::FocusedApplication).toElement(), app);
    EXPECT_EQ(Accessibility::createApplication(probe.processId()), app);
    qint64 pid = 0;
    EXPECT_EQ(Accessibility::getPid(window, &pid), AXError::Success);
    EXPECT_EQ(pid, probe.processId());

    const QRectF frame = read(window, AXAttribute::Frame).toRect();
    EXPECT_EQ(frame.size(), QSizeF(400, 200));
    EXPECT_EQ(read(window, AXAttribute::Size).toSize(), QSizeF(400, 200));
    EXPECT_EQ(read(window, AXAttribute::Position).toPoint(), frame.topLeft());
    EXPECT_EQ(read(window, AXAttribute::FullScreen), AXValue(false));

    const QList<AXElement> children = read(window, AXAttribute::Children).toElements();
    ASSERT_FALSE(children.isEmpty());
    qint64 count = -1;
    EXPECT_EQ(Accessibility::getAttributeValueCount(window, AXAttribute::Children, &count), AXError::Success);
    EXPECT_EQ(count, children.size());
    EXPECT_EQ(read(children.first(), AXAttribute::Parent).toElement(), window);

    const AXElement field = find(window, roleAndTitle("AXTextField", "Address"));
    ASSERT_TRUE(field.isValid());
    EXPECT_EQ(read(field, AXAttribute::Value).toString(), "https://example.com/start");
    QStringList names;
    EXPECT_EQ(Accessibility::copyAttributeNames(field, &names), AXError::Success);
    EXPECT_TRUE(names.contains("AXValue"));
    EXPECT_TRUE(names.contains("AXPosition"));
    EXPECT_EQ(read(app, AXAttribute::FocusedUIElement).toElement(), field);

    AXError error = AXError::Success;
    read(window, AXAttribute::URL, &error);
    EXPECT_EQ(error, AXError::AttributeUnsupported);
}

TEST_F(AtSpiAccessibilityTest, ASampleOfAQtWindowInOneBatchReadsWhatSingleReadsRead)
{
    // Qt's side of the bus answers the calls a batch sends together and asks all at once
    // (all properties of an object) as the toolkits of other applications do, or tells it
    // cannot; either way the batch reads what single reads read, without waiting for a time-out.
    const AXElement app = startProbe();
    ASSERT_TRUE(app.isValid()) << "probe window did not start";
    ASSERT_TRUE(VantryTest::waitFor([&] { return read(app, AXAttribute::MainWindow).isElement(); }, 20000));
    const auto sample = [&] {
        QStringList values;
        const AXElement window = read(Accessibility::createApplication(probe.processId()), AXAttribute::MainWindow).toElement();
        for (const QString &attribute : {QString(AXAttribute::Title), QString(AXAttribute::Identifier), QString(AXAttribute::Role),
                                         QString(AXAttribute::FullScreen), QString(AXAttribute::Description)})
            values.append(read(window, attribute).toString());
        values.append(read(window, AXAttribute::Parent).toElement() == app ? QStringLiteral("parent") : QStringLiteral("orphan"));
        const QSizeF size = read(window, AXAttribute::Size).toSize();
        values.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        for (const AXElement &child : read(window, AXAttribute::Children).toElements())
            values.append(read(child, AXAttribute::Role).toString() + u'/' + read(child, AXAttribute::Title).toString());
        return values;
    };
    const QStringList single = sample();
    ASSERT_EQ(single.value(0), QStringLiteral("Vantry Probe Window"));
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Accessibility::ReadBatch batch;
        EXPECT_EQ(sample(), single);
    }
    EXPECT_LT(timer.elapsed(), 1500) << "a read of the batch waited for its time-out";
    // Some toolkits' side of the bus brings the application down on requests it does not know.
    EXPECT_EQ(probe.state(), QProcess::Running) << "the batch's reads made the application crash";
}

TEST_F(AtSpiAccessibilityTest, PressesAButtonAndFindsItByPosition)
{
    const AXElement app = startProbe();
    ASSERT_TRUE(app.isValid());
    const AXElement window = read(app, AXAttribute::MainWindow).toElement();
    ASSERT_TRUE(window.isValid());
    const AXElement button = find(window, roleAndTitle("AXButton", "OK"));
    ASSERT_TRUE(button.isValid());

    QStringList actions;
    ASSERT_EQ(Accessibility::copyActionNames(button, &actions), AXError::Success);
    EXPECT_TRUE(actions.contains("AXPress")) << actions.join(',').toStdString();
    EXPECT_EQ(Accessibility::performAction(button, "AXPress"), AXError::Success);
    EXPECT_TRUE(VantryTest::waitFor([&] { return probeOutput().contains("pressed"); }, 20000));
    EXPECT_EQ(Accessibility::performAction(button, "AXNoSuchAction"), AXError::ActionUnsupported);

    const QRectF frame = read(button, AXAttribute::Frame).toRect();
    ASSERT_FALSE(frame.isEmpty());
    AXElement hit;
    ASSERT_EQ(Accessibility::copyElementAtPosition(app, frame.center(), &hit), AXError::Success);
    EXPECT_EQ(hit, button);
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(-500, -500), &hit), AXError::NoValue);
}

TEST_F(AtSpiAccessibilityTest, EnhancedInterfaceSwitchesOnAccessibilityButNeverTheScreenReader)
{
    ASSERT_TRUE(AtSpiStatus::setEnabled(false, 2000ms));
    EXPECT_FALSE(backend.isProcessTrusted());
    const AXElement app = startProbe();
    ASSERT_TRUE(app.isValid());

    EXPECT_EQ(read(app, AXAttribute::EnhancedUserInterface), AXValue(false));
    bool settable = false;
    EXPECT_EQ(Accessibility::isAttributeSettable(app, AXAttribute::EnhancedUserInterface, &settable), AXError::Success);
    EXPECT_TRUE(settable);
    EXPECT_EQ(Accessibility::setAttributeValue(app, AXAttribute::EnhancedUserInterface, 1.0), AXError::Success);
    EXPECT_TRUE(backend.isProcessTrusted());
    EXPECT_EQ(read(app, AXAttribute::EnhancedUserInterface), AXValue(true));
    EXPECT_FALSE(screenReaderEnabled());

    // Never switched off for the whole desktop.
    EXPECT_EQ(Accessibility::setAttributeValue(app, AXAttribute::ManualAccessibility, false), AXError::Failure);
    EXPECT_TRUE(backend.isProcessTrusted());
}

TEST_F(AtSpiAccessibilityTest, HungApplicationTimesOutAndQuitApplicationIsGone)
{
    const AXElement app = startProbe();
    ASSERT_TRUE(app.isValid());
    const AXElement window = read(app, AXAttribute::MainWindow).toElement();
    ASSERT_TRUE(window.isValid());
    ASSERT_EQ(read(window, AXAttribute::Title).toString(), "Vantry Probe Window");

    ASSERT_EQ(Accessibility::setMessagingTimeout(Accessibility::createSystemWide(), 300ms), AXError::Success);
    ::kill(pid_t(probe.processId()), SIGSTOP);
    QElapsedTimer timer;
    timer.start();
    AXError error = AXError::Success;
    read(window, AXAttribute::Title, &error);
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(error, AXError::CannotComplete);
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 1500);

    // An element's own time-out wins over the global one.
    ASSERT_EQ(Accessibility::setMessagingTimeout(window, 100ms), AXError::Success);
    timer.restart();
    read(window, AXAttribute::Title, &error);
    EXPECT_EQ(error, AXError::CannotComplete);
    EXPECT_LT(timer.elapsed(), 280);

    ::kill(pid_t(probe.processId()), SIGCONT);
    EXPECT_EQ(read(window, AXAttribute::Title).toString(), "Vantry Probe Window");

    probe.kill();
    probe.waitForFinished(5000);
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            read(window, AXAttribute::Title, &error);
            return error == AXError::InvalidElement;
        },
        5000))
        << axErrorName(error).toStdString();
    read(app, AXAttribute::Windows, &error);
    EXPECT_NE(error, AXError::Success);
}

} // namespace
