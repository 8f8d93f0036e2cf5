// The application icons of list rows and chart slices: what a row costs once its application's
// icon is kept (every paint), against the first lookup, which reads the desktop entries of a
// desktop with a few hundred applications.
#include "Platform/WindowServer/ApplicationIconCache.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int installedApplications = 400;
constexpr int shownApplications = 50;

// A data folder of installedApplications entries, each with its own icon in hicolor.
struct Desktop {
    QTemporaryDir data;
    Desktop()
    {
        QDir(data.path()).mkpath(QStringLiteral("applications"));
        QDir(data.path()).mkpath(QStringLiteral("icons/hicolor/48x48/apps"));
        QImage image(48, 48, QImage::Format_ARGB32);
        for (int i = 0; i < installedApplications; ++i) {
            const QString id = QStringLiteral("org.example.App%1").arg(i);
            image.fill(QColor::fromHsv(i % 360, 200, 200));
            image.save(data.filePath(QStringLiteral("icons/hicolor/48x48/apps/") + id + QStringLiteral(".png")));
            QFile entry(data.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
            entry.open(QIODevice::WriteOnly);
            entry.write("[Desktop Entry]\nType=Application\nName=App\nExec=app" + QByteArray::number(i) + "\nIcon=" + id.toUtf8() + "\n");
        }
    }
};

Desktop &desktop()
{
    static Desktop shared;
    return shared;
}

// The identifiers the rows carry, made once as the records carry them.
const QString &shownId(int row)
{
    static const std::vector<QString> ids = [] {
        std::vector<QString> made;
        for (int i = 0; i < shownApplications; ++i)
            made.push_back(QStringLiteral("org.example.App%1").arg(i));
        return made;
    }();
    return ids[std::size_t(row % shownApplications)];
}

// One list of 500 rows drawn again: every row asks for its application's icon.
void BM_RowIconsOfARepaint(benchmark::State &state)
{
    Platform::ApplicationIconCache cache({desktop().data.path()});
    for (int row = 0; row < shownApplications; ++row)
        cache.icon(shownId(row), std::nullopt);
    for (auto _ : state)
        for (int row = 0; row < 500; ++row)
            benchmark::DoNotOptimize(cache.icon(shownId(row), std::nullopt));
    state.counters["lookups"] = cache.lookupCount();
}
BENCHMARK(BM_RowIconsOfARepaint)->Unit(benchmark::kMicrosecond);

// The same rows the first time: each application is looked up once, the rest come from the cache.
void BM_RowIconsOfTheFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        Platform::ApplicationIconCache cache({desktop().data.path()});
        for (int row = 0; row < 500; ++row)
            benchmark::DoNotOptimize(cache.icon(shownId(row), std::nullopt));
    }
}
BENCHMARK(BM_RowIconsOfTheFirstPaint)->Unit(benchmark::kMillisecond);

// The images of a pie's slices and a stacked bar's segments, kept at the size they are drawn.
void BM_SliceImages(benchmark::State &state)
{
    Platform::ApplicationIconCache cache({desktop().data.path()});
    for (auto _ : state)
        for (int slice = 0; slice < shownApplications; ++slice)
            benchmark::DoNotOptimize(cache.image(shownId(slice), std::nullopt, 32));
}
BENCHMARK(BM_SliceImages)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
