// Cost of one accessibility read: simulated (what extractor tests pay per read) and, when an
// application to read is named, over AT-SPI.
//
// The AT-SPI cases need a running application on the accessibility bus; name its process with
// VANTRY_BENCH_ATSPI_PID (for example the probe window of the tests, started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Without it they are skipped.
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/Accessibility/WindowTitleDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace Platform;

namespace {

// A window as extractors meet it: a dozen attributes, a row of children, one failing attribute.
struct SimulatedWindow {
    SimulatedAccessibility sim;
    SimulatedElement app = sim.application(501, QStringLiteral("com.example.Mail"));
    SimulatedElement window = app.window();

    SimulatedWindow()
    {
        window.set({{"AXSubrole", "AXStandardWindow"},
                    {"AXTitle", "Inbox"},
                    {"AXDescription", ""},
                    {"AXIdentifier", "main"},
                    {"AXDocument", "file:///tmp/report.txt"},
                    {"AXModal", false},
                    {"AXFullScreen", false},
                    {"AXPosition", QPointF(0, 25)},
                    {"AXSize", QSizeF(1440, 875)},
                    {"AXFocused", true},
                    {"AXMain", true}});
        for (int i = 0; i < 20; ++i)
            window.child("AXGroup", {{"AXFrame", QRectF(0, 25 + 40 * i, 1440, 40)}});
        window.timeOut("AXHelp");
        app.setMainWindow(window);
    }
};

void BM_SimulatedTextRead(benchmark::State &state)
{
    SimulatedWindow fixture;
    const QString attribute = QStringLiteral("AXDocument");
    AXValue value;
    for (auto _ : state) {
        fixture.sim.copyAttributeValue(fixture.window, attribute, &value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_SimulatedTextRead);

void BM_SimulatedChildrenRead(benchmark::State &state)
{
    SimulatedWindow fixture;
    const QString attribute = AXAttribute::Children;
    AXValue value;
    for (auto _ : state) {
        fixture.sim.copyAttributeValue(fixture.window, attribute, &value);
        benchmark::DoNotOptimize(value.toElements());
    }
}
BENCHMARK(BM_SimulatedChildrenRead);

void BM_SimulatedMissingAttribute(benchmark::State &state)
{
    SimulatedWindow fixture;
    const QString attribute = QStringLiteral("AXURL");
    AXValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.sim.copyAttributeValue(fixture.window, attribute, &value));
}
BENCHMARK(BM_SimulatedMissingAttribute);

void BM_SimulatedTimedOutAttribute(benchmark::State &state)
{
    SimulatedWindow fixture;
    const QString attribute = QStringLiteral("AXHelp");
    AXValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.sim.copyAttributeValue(fixture.window, attribute, &value));
}
BENCHMARK(BM_SimulatedTimedOutAttribute);

void BM_SimulatedHitTest(benchmark::State &state)
{
    SimulatedWindow fixture;
    AXElement hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.sim.copyElementAtPosition(fixture.app, QPointF(700, 600), &hit));
}
BENCHMARK(BM_SimulatedHitTest);

// What a window without a document interface costs on every sample: the title read as a path,
// looked up (never opened). Arg 0: an editor's title naming a file; 1: a browser's, naming none.
void BM_WindowTitleDocument(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes-2027.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no temporary file");
        return;
    }
    file.close();
    const QString title = state.range(0) == 0 ? path + QStringLiteral(" - Mousepad") : QStringLiteral("Normal Page \u2014 Mozilla Firefox");
    for (auto _ : state)
        benchmark::DoNotOptimize(WindowTitleDocument::filePath(title, QStringLiteral("/home/nobody")));
}
BENCHMARK(BM_WindowTitleDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

qint64 atSpiTarget(benchmark::State &state)
{
    const qint64 pid = qEnvironmentVariableIntValue("VANTRY_BENCH_ATSPI_PID");
    if (pid <= 0)
        state.SkipWithError("set VANTRY_BENCH_ATSPI_PID to a process on the accessibility bus");
    return pid;
}

// What the sampler pays for a title: application by pid, main window, its title.
void BM_AtSpiMainWindowTitle(benchmark::State &state)
{
    const qint64 pid = atSpiTarget(state);
    if (pid <= 0)
        return;
    AtSpiAccessibility backend;
    for (auto _ : state) {
        AXValue window;
        AXValue title;
        if (backend.copyAttributeValue(backend.createApplication(pid), AXAttribute::MainWindow, &window) != AXError::Success
            || backend.copyAttributeValue(window.toElement(), AXAttribute::Title, &title) != AXError::Success) {
            state.SkipWithError("the application shows no window");
            return;
        }
        benchmark::DoNotOptimize(title);
    }
}
BENCHMARK(BM_AtSpiMainWindowTitle)->Unit(benchmark::kMicrosecond);

void BM_AtSpiKnownWindowTitle(benchmark::State &state)
{
    const qint64 pid = atSpiTarget(state);
    if (pid <= 0)
        return;
    AtSpiAccessibility backend;
    AXValue window;
    if (backend.copyAttributeValue(backend.createApplication(pid), AXAttribute::MainWindow, &window) != AXError::Success) {
        state.SkipWithError("the application shows no window");
        return;
    }
    AXValue title;
    for (auto _ : state) {
        backend.copyAttributeValue(window.toElement(), AXAttribute::Title, &title);
        benchmark::DoNotOptimize(title);
    }
}
BENCHMARK(BM_AtSpiKnownWindowTitle)->Unit(benchmark::kMicrosecond);

// Arg 0: the main window's document (for an editor without a document interface: from its
// title); 1: the hit test at its middle that looks for a web area, answered from inside that
// window only.
void BM_AtSpiKnownWindowDocumentOrHitTest(benchmark::State &state)
{
    const qint64 pid = atSpiTarget(state);
    if (pid <= 0)
        return;
    AtSpiAccessibility backend;
    AXValue window;
    AXValue frame;
    if (backend.copyAttributeValue(backend.createApplication(pid), AXAttribute::MainWindow, &window) != AXError::Success
        || backend.copyAttributeValue(window.toElement(), AXAttribute::Frame, &frame) != AXError::Success) {
        state.SkipWithError("the application shows no window");
        return;
    }
    const QPointF middle = frame.toRect().center();
    const bool hitTest = state.range(0) == 1;
    for (auto _ : state) {
        AXValue document;
        AXElement hit;
        if (hitTest)
            backend.copyElementAtPosition(window.toElement(), middle, &hit);
        else
            backend.copyAttributeValue(window.toElement(), AXAttribute::Document, &document);
        benchmark::DoNotOptimize(document);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_AtSpiKnownWindowDocumentOrHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
