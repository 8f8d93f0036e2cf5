// Two real windows of one browser (Firefox ESR, Chromium from Debian), one of them private, on an
// X display and an accessibility bus of the test's own, with pages the test serves on 127.0.0.1:
// the web areas of a window, and the windows dump, come from that window even while the other
// one is active.
#include "VantryHelper/Sampling/AXUIElement.h"
#include "VantryHelper/Sampling/AccessibilityDumper.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"

#include "AtSpiTestBus.h"
#include "DesktopPrograms.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTextStream>

#include <functional>
#include <tuple>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

using AtSpiTest::read;
using AtSpiTest::windowTitled;

QStringList webAreaAddresses(const AXElement &window)
{
    QStringList addresses;
    for (const AXElement &area : AXUIElement::webAreas(window, nullptr))
        addresses.append(AXUIElement::url(area).value_or(QString()));
    return addresses;
}

// The dump's sections by label ("Main Window", "Window 3 web area #0", ...).
QHash<QString, QString> sectionsOf(const QString &dump)
{
    QHash<QString, QString> sections;
    for (const QString &section : dump.split(QStringLiteral("\n\n\n"))) {
        const QString trimmed = section.startsWith(QStringLiteral("\n\n")) ? section.mid(2) : section;
        const qsizetype colon = trimmed.indexOf(QStringLiteral(":\n"));
        if (colon > 0)
            sections.insert(trimmed.left(colon), trimmed.mid(colon + 2));
    }
    return sections;
}

struct BrowserCase {
    const char *name;
    const char *program;
    // Whether the input focus alone makes a window active (without a window manager).
    bool activatesOnFocus;
    // Opens the normal window, then the private one, in one process; answers that process.
    std::function<QProcess *(DesktopPrograms &, const QString &normal, const QString &secret)> start;

    friend void PrintTo(const BrowserCase &browser, std::ostream *out) { *out << browser.name; }
};

class BrowserWindowsDumpTest : public ::testing::TestWithParam<BrowserCase> {
protected:
    static void SetUpTestSuite()
    {
        skipReason = AtSpiTestBus::start();
        // Browsers expose their pages only when the desktop asks for it before they start.
        if (skipReason.isEmpty() && !AtSpiStatus::setEnabled(true, 2000ms))
            skipReason = QStringLiteral("the accessibility switch could not be turned on");
    }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(server.start());
        Accessibility::setBackend(&backend);
        // A browser that just started may take a while over its first answers.
        Accessibility::setMessagingTimeout(Accessibility::createSystemWide(), 5000ms);
        WindowServer::setBackend(&windowServer);
        AXUIElement::resetMaxRecursionLevelForTesting();
    }

    void TearDown() override
    {
        WindowServer::setBackend(nullptr);
        Accessibility::setBackend(nullptr);
    }

    static inline QString skipReason;
    LocalPageServer server{{{QStringLiteral("/normal.html"), "<!doctype html><html><head><title>Normal Page</title></head>"
                                                             "<body><h1>Normal</h1><p>An ordinary page.</p></body></html>"},
                            {QStringLiteral("/private.html"), "<!doctype html><html><head><title>Private Page</title></head>"
                                                              "<body><h1>Private</h1><p>A page nobody may record.</p></body></html>"}}};
    AtSpiAccessibility backend;
    SimulatedWindowServer windowServer;
    DesktopPrograms programs;
};

TEST_P(BrowserWindowsDumpTest, EachWindowHasItsOwnPageWhileTheOtherIsActive)
{
    const QString normalAddress = server.address(QStringLiteral("/normal.html"));
    const QString privateAddress = server.address(QStringLiteral("/private.html"));
    QProcess *browser = GetParam().start(programs, normalAddress, privateAddress);
    if (!browser)
        GTEST_SKIP() << GetParam().program << " is not installed";
    const qint64 pid = browser->processId();
    const AXElement application = Accessibility::createApplication(pid);

    AXElement normal;
    AXElement secret;
    VantryTest::waitFor(
        [&] {
            normal = windowTitled(application, QStringLiteral("Normal Page"));
            secret = windowTitled(application, QStringLiteral("Private Page"));
            return normal.isValid() && secret.isValid();
        },
        120000);
    ASSERT_TRUE(normal.isValid() && secret.isValid()) << "the browser did not show both windows; it wrote:\n"
                                                      << programs.log(QString::fromUtf8(GetParam().program)).toStdString();
    // One on top of the other: at the middle of either, the screen alone cannot tell them apart.
    const QRectF normalFrame = read(normal, AXAttribute::Frame).toRect();
    const QRectF secretFrame = read(secret, AXAttribute::Frame).toRect();
    ASSERT_TRUE(normalFrame.contains(secretFrame.center()) && secretFrame.contains(normalFrame.center())) << "the windows do not overlap";

    RunningApplication running;
    running.processIdentifier = qint32(pid);
    running.bundleIdentifier = QStringLiteral("org.example.Browser");
    windowServer.addApplication(running);

    struct Turn {
        const char *activeTitle;
        AXElement active;
        AXElement asked;
        QString address;
    };
    for (const Turn &turn : {Turn{"Private Page", secret, normal, normalAddress}, Turn{"Normal Page", normal, secret, privateAddress}}) {
        SCOPED_TRACE(turn.address.toStdString());
        ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QString::fromUtf8(turn.activeTitle)));
        // Chromium marks a window active only when a window manager says so, and the test runs
        // none; the two windows overlap all the same, so a hit test of the application alone
        // answers from whichever one it looks at first.
        if (GetParam().activatesOnFocus) {
            ASSERT_TRUE(VantryTest::waitFor([&] { return read(application, AXAttribute::FocusedWindow).toElement() == turn.active; }, 20000))
                << "the other window did not become active";
        }

        // The page joins the tree a moment after its window.
        QStringList addresses;
        VantryTest::waitFor(
            [&] {
                addresses = webAreaAddresses(turn.asked);
                return !addresses.isEmpty() && !addresses.first().isEmpty();
            },
            60000);
        EXPECT_EQ(addresses, QStringList{turn.address}) << addresses.join(QLatin1Char(' ')).toStdString();
        if (GetParam().activatesOnFocus) {
            EXPECT_EQ(read(application, AXAttribute::FocusedWindow).toElement(), turn.active);
        }

        // The dump lists every window, whatever its label, with its own page only.
        QString dump;
        QTextStream out(&dump);
        AccessibilityDumper::dumpWindowsForApplicationWithBundleIdentifier(running.bundleIdentifier.value(), std::nullopt, out);
        const QHash<QString, QString> sections = sectionsOf(dump);
        const AXElement mainWindow = read(application, AXAttribute::MainWindow).toElement();
        const AXElement focusedWindow = read(application, AXAttribute::FocusedWindow).toElement();
        const QList<AXElement> windows = read(application, AXAttribute::Windows).toElements();
        for (const auto &[window, own, other] :
             {std::tuple{normal, normalAddress, privateAddress}, std::tuple{secret, privateAddress, normalAddress}}) {
            const QString label = window == mainWindow      ? QStringLiteral("Main Window")
                                  : window == focusedWindow ? QStringLiteral("Focused Window")
                                                            : QStringLiteral("Window ") + QString::number(windows.indexOf(window));
            SCOPED_TRACE(label.toStdString());
            ASSERT_TRUE(sections.contains(label)) << dump.left(4000).toStdString();
            const QString area = sections.value(label + QStringLiteral(" web area #0"));
            EXPECT_TRUE(area.contains(QStringLiteral("url='") + own + QLatin1Char('\''))) << dump.left(4000).toStdString();
            EXPECT_FALSE(area.contains(other)) << dump.left(4000).toStdString();
            EXPECT_FALSE(sections.contains(label + QStringLiteral(" web area #1")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, BrowserWindowsDumpTest,
    ::testing::Values(BrowserCase{"Firefox", "firefox-esr", true,
                                  [](DesktopPrograms &programs, const QString &normal, const QString &secret) {
                                      return programs.startFirefox({normal, QStringLiteral("--private-window"), secret});
                                  }},
                      BrowserCase{"Chromium", "chromium", false,
                                  [](DesktopPrograms &programs, const QString &normal, const QString &secret) -> QProcess * {
                                      QProcess *first = programs.startChromium({normal});
                                      if (!first)
                                          return nullptr;
                                      // A second start hands its window to the running browser and ends.
                                      if (!VantryTest::waitFor(
                                              [] { return DesktopPrograms::focusWindowTitled(QStringLiteral("Normal Page")); }, 120000))
                                          return first;
                                      QProcess *second = programs.startChromium({QStringLiteral("--incognito"), secret});
                                      if (second)
                                          second->waitForFinished(30000);
                                      return first;
                                  }}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
