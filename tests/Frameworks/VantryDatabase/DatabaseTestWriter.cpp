// A second program for the cross-process tests.
//   samples <database> <seconds>   records samples as fast as it can, printing "committed <id> <endMs>"
//                                  after each commit; for at most the given time (0: until killed)
//   sample-data <database>         generates sample data when needed, printing "generated 0|1"
#include "Frameworks/VantryDatabase/Mutations/AppActivityRecorder.h"
#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Mutations/SampleDataGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace VantryDatabase;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    Database::Options options;
    options.path = args[2];
    options.observeExternalChanges = false;
    try {
        PotentiallyMutableDatabase db(options);
        if (args[1] == QLatin1String("samples")) {
            const qint64 limitMs = args.size() > 3 ? args[3].toLongLong() * 1000 : 0;
            AppActivityRecorder recorder(db, std::chrono::seconds(5));
            QElapsedTimer elapsed;
            elapsed.start();
            // Samples one second apart, a new window every seventh sample.
            QDateTime at = QDateTime::currentDateTimeUtc();
            for (qint64 n = 0; limitMs == 0 || elapsed.elapsed() < limitMs; ++n) {
                ActivitySample sample;
                sample.bundleIdentifier = QStringLiteral("org.example.Writer");
                sample.windowTitle = QStringLiteral("Window %1").arg(n / 7);
                at = at.addSecs(1);
                const AppActivity activity = recorder.recordSample(sample, at);
                std::printf("committed %lld %lld\n", qint64(activity.id.rawValue), qint64(ColumnCodec::toMs(activity.endDate)));
                std::fflush(stdout);
            }
            return 0;
        }
        if (args[1] == QLatin1String("sample-data")) {
            const bool generated = db.generateSampleDataIfNeeded([](DatabaseMutator &m) { SampleDataGenerator::generate(m, m.now()); });
            std::printf("generated %d\n", generated ? 1 : 0);
            return 0;
        }
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 2;
}
