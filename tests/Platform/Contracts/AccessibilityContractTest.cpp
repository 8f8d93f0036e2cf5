// What the tracker relies on in an accessibility backend, asked of the simulated backend and of
// AT-SPI alike. The real side reads a small Qt window (a titled window, a labelled text field, a
// button) on an accessibility bus of the test's own; the simulated side is built the way tests
// build their trees. Where the two answer differently, tests against the simulation would pass
// for code that fails on the desktop.
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"

#include "AtSpiTestBus.h"
#include "ContractSides.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

using namespace Platform;

namespace {

using AtSpiTest::read;

const QString kWindowTitle = QStringLiteral("Vantry Probe Window");
const QString kAddress = QStringLiteral("https://example.com/start");

// The elements of the probe window, however they were made.
struct ProbeTree {
    AXElement application;
    AXElement window;
    AXElement field;
    AXElement button;
};

class Side {
public:
    virtual ~Side() = default;
    // Empty when the tree could be made; else why not.
    virtual QString start(ProbeTree *tree) = 0;
};

class SimulatedSide final : public Side {
public:
    QString start(ProbeTree *tree) override
    {
        sim.install();
        const SimulatedElement app = sim.application(4242, QStringLiteral("info.norvaxel.Probe"),
                                                     {{AXAttribute::Title, QStringLiteral("AccessibilityProbeWindow")}});
        const SimulatedElement window = app.window({{AXAttribute::Title, kWindowTitle},
                                                    {AXAttribute::Subrole, QStringLiteral("AXStandardWindow")},
                                                    {AXAttribute::Frame, QRectF(100, 120, 400, 200)}});
        app.setMainWindow(window).setFocusedWindow(window);
        const SimulatedElement field = window.child(QStringLiteral("AXTextField"), {{AXAttribute::Title, QStringLiteral("Address")},
                                                                                    {AXAttribute::Value, kAddress},
                                                                                    {AXAttribute::Frame, QRectF(110, 130, 380, 30)}});
        field.setSettable(AXAttribute::Value);
        const SimulatedElement button = window.child(
            QStringLiteral("AXButton"), {{AXAttribute::Title, QStringLiteral("OK")}, {AXAttribute::Frame, QRectF(110, 200, 380, 30)}});
        button.addAction(QStringLiteral("AXPress"), QStringLiteral("press"));
        *tree = {app, window, field, button};
        return {};
    }

    SimulatedAccessibility sim;
};

class AtSpiSide final : public Side {
public:
    ~AtSpiSide() override
    {
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished(5000);
        }
        Accessibility::setBackend(nullptr);
        AtSpiTestBus::stop();
    }

    QString start(ProbeTree *tree) override
    {
        if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
            return reason;
        Accessibility::setBackend(&backend);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        probe.setProcessEnvironment(environment);
        probe.start(QDir(qEnvironmentVariable("VANTRY_BUILD_DIR")).filePath(QStringLiteral("tests/AccessibilityProbeWindow")), {});
        QByteArray output;
        if (!probe.waitForStarted(5000)
            || !VantryTest::waitFor([&] { return (output += probe.readAllStandardOutput()).contains("ready"); }, 15000))
            return QStringLiteral("the probe window did not start");
        const AXElement app = Accessibility::createApplication(probe.processId());
        if (!VantryTest::waitFor([&] { return !read(app, AXAttribute::Windows).toElements().isEmpty(); }, 15000))
            return QStringLiteral("the probe window never appeared on the accessibility bus");
        tree->application = app;
        tree->window = read(app, AXAttribute::Windows).toElements().constFirst();
        for (const AXElement &child : read(tree->window, AXAttribute::Children).toElements()) {
            const QString role = read(child, AXAttribute::Role).toString();
            if (role == QLatin1String("AXTextField"))
                tree->field = child;
            else if (role == QLatin1String("AXButton"))
                tree->button = child;
        }
        return {};
    }

    AtSpiAccessibility backend;
    QProcess probe;
};

enum class Backend { Simulated, AtSpi };

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Simulated ? "Simulated" : "AtSpi";
}

using Sides = ContractSides<Backend, Side, ProbeTree>;

class AccessibilityContractTest : public ::testing::TestWithParam<Backend> {
protected:
    static void TearDownTestSuite() { Sides::clear(); }

    void SetUp() override
    {
        auto &side = Sides::side(GetParam(), [this]() -> std::unique_ptr<Side> {
            if (GetParam() == Backend::Simulated)
                return std::make_unique<SimulatedSide>();
            return std::make_unique<AtSpiSide>();
        });
        if (!side.skipReason.isEmpty())
            GTEST_SKIP() << side.skipReason.toStdString();
        // The other backend may have been installed since.
        if (auto *simulated = dynamic_cast<SimulatedSide *>(side.side.get()))
            Accessibility::setBackend(&simulated->sim);
        else
            Accessibility::setBackend(&static_cast<AtSpiSide *>(side.side.get())->backend);
        tree = side.built;
        ASSERT_TRUE(tree.window.isValid());
        ASSERT_TRUE(tree.field.isValid());
        ASSERT_TRUE(tree.button.isValid());
    }

    ProbeTree tree;
};

TEST_P(AccessibilityContractTest, AnAttributeTheElementLacksIsUnsupportedAndOneItHasReads)
{
    struct Case {
        const char *element;
        QString attribute;
        AXError error;
    };
    const std::map<std::string, AXElement> elements = {{"window", tree.window}, {"field", tree.field}, {"button", tree.button}};
    const Case cases[] = {
        {"window", AXAttribute::Title, AXError::Success},
        {"window", AXAttribute::URL, AXError::AttributeUnsupported},
        // A window that shows no document has one without a value.
        {"window", AXAttribute::Document, AXError::NoValue},
        {"window", QStringLiteral("AXNoSuchAttribute"), AXError::AttributeUnsupported},
        {"field", AXAttribute::Value, AXError::Success},
        {"field", AXAttribute::Title, AXError::Success},
        {"button", AXAttribute::Title, AXError::Success},
        {"button", AXAttribute::URL, AXError::AttributeUnsupported},
    };
    for (const Case &c : cases) {
        AXError error = AXError::Success;
        read(elements.at(c.element), c.attribute, &error);
        EXPECT_EQ(error, c.error) << c.element << " " << c.attribute.toStdString();
    }
    // Read together, each attribute answers as it does alone.
    QList<AXValue> values;
    ASSERT_EQ(Accessibility::copyMultipleAttributeValues(tree.window, {AXAttribute::Title, AXAttribute::Document, AXAttribute::URL},
                                                         AXCopyMultipleOptions::None, &values),
              AXError::Success);
    EXPECT_EQ(values,
              (QList<AXValue>{AXValue(kWindowTitle), AXValue::error(AXError::NoValue), AXValue::error(AXError::AttributeUnsupported)}));

    EXPECT_EQ(read(tree.window, AXAttribute::Title).toString(), kWindowTitle);
    EXPECT_EQ(read(tree.field, AXAttribute::Value).toString(), kAddress);
    EXPECT_EQ(read(tree.button, AXAttribute::Role).toString(), QStringLiteral("AXButton"));

    // Every name the element lists can be read without "unsupported". The desktop lists
    // "AXIdentifier" for objects that have none and then answers it as unsupported; until it
    // stops doing so, that one name is left out.
    for (const AXElement &element : {tree.window, tree.field, tree.button}) {
        QStringList names;
        ASSERT_EQ(Accessibility::copyAttributeNames(element, &names), AXError::Success);
        EXPECT_TRUE(names.contains(AXAttribute::Role));
        EXPECT_TRUE(names.contains(AXAttribute::Children));
        names.removeAll(QStringLiteral("AXIdentifier"));
        for (const QString &name : names) {
            AXError error = AXError::Success;
            read(element, name, &error);
            EXPECT_NE(error, AXError::AttributeUnsupported) << name.toStdString();
        }
    }
}

TEST_P(AccessibilityContractTest, TheTextFieldsValueIsSettableAndTheButtonsTitleIsNot)
{
    struct Case {
        AXElement element;
        QString attribute;
        AXError error;
        bool settable;
    };
    const Case cases[] = {
        {tree.field, AXAttribute::Value, AXError::Success, true},
        {tree.button, AXAttribute::Title, AXError::Success, false},
        {tree.window, AXAttribute::Title, AXError::Success, false},
    };
    for (const Case &c : cases) {
        bool settable = !c.settable;
        EXPECT_EQ(Accessibility::isAttributeSettable(c.element, c.attribute, &settable), c.error) << c.attribute.toStdString();
        EXPECT_EQ(settable, c.settable) << c.attribute.toStdString();
    }
}

TEST_P(AccessibilityContractTest, TheButtonOffersPressAndRefusesAnUnknownAction)
{
    QStringList actions;
    ASSERT_EQ(Accessibility::copyActionNames(tree.button, &actions), AXError::Success);
    EXPECT_TRUE(actions.contains(QStringLiteral("AXPress"))) << actions.join(u',').toStdString();
    EXPECT_EQ(Accessibility::performAction(tree.button, QStringLiteral("AXNoSuchAction")), AXError::ActionUnsupported);
}

TEST_P(AccessibilityContractTest, HitTestingFindsTheDeepestElementInsideAndNothingOutside)
{
    const QRectF frame = read(tree.button, AXAttribute::Frame).toRect();
    ASSERT_FALSE(frame.isEmpty());
    for (const AXElement &from : {tree.application, tree.window}) {
        AXElement hit;
        EXPECT_EQ(Accessibility::copyElementAtPosition(from, frame.center(), &hit), AXError::Success);
        EXPECT_EQ(hit, tree.button);
    }
    // Outside every window of the application there is nothing of it. (Asked of the window
    // itself, the desktop currently answers the window for any point; that case is left out.)
    AXElement hit;
    EXPECT_EQ(Accessibility::copyElementAtPosition(tree.application, QPointF(-500, -500), &hit), AXError::NoValue);
}

TEST_P(AccessibilityContractTest, ChildrenAreCountedAndKnowTheirParent)
{
    const QList<AXElement> children = read(tree.window, AXAttribute::Children).toElements();
    ASSERT_FALSE(children.isEmpty());
    qint64 count = -1;
    EXPECT_EQ(Accessibility::getAttributeValueCount(tree.window, AXAttribute::Children, &count), AXError::Success);
    EXPECT_EQ(count, children.size());
    for (const AXElement &child : children)
        EXPECT_EQ(read(child, AXAttribute::Parent).toElement(), tree.window);
    EXPECT_EQ(read(tree.window, AXAttribute::Parent).toElement(), tree.application);

    // A leaf has an empty list of children, not a missing one.
    AXError error = AXError::Success;
    const AXValue leaf = read(tree.button, AXAttribute::Children, &error);
    EXPECT_EQ(error, AXError::Success);
    EXPECT_TRUE(leaf.toElements().isEmpty());
    // A value that is no list cannot be counted.
    EXPECT_EQ(Accessibility::getAttributeValueCount(tree.window, AXAttribute::Title, &count), AXError::IllegalArgument);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccessibilityContractTest, ::testing::Values(Backend::Simulated, Backend::AtSpi), backendName);

} // namespace
