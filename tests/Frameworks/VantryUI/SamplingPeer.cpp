// The second process of the cross-process tests.
//   sample <database> <intervalMs> <seconds>  runs the sampling engine on the real clock with a simulated
//                                             front window that changes every seventh sample; prints
//                                             "committed <id> <endMs>" after each recorded sample, and
//                                             "failures <n>" when the time is up (0: run until killed)
//   sample-data <database>                    generates sample data when needed, printing "generated 0|1"
#include "SamplingFakes.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/SampleDataGenerator.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::Log::install();
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    VantryUI::DatabaseWrapper::Options options;
    options.path = args[2];
    options.observeExternalChanges = false;
    try {
        if (args[1] == QLatin1String("sample-data")) {
            const auto wrapper = VantryUI::DatabaseWrapper::open(options);
            const bool generated = wrapper->generateSampleDataIfNeeded(VantryUI::SampleDataGenerator::defaultSampleDataSources());
            std::printf("generated %d\n", generated ? 1 : 0);
            VantryUI::DatabaseWrapper::clearSharedInstance();
            return 0;
        }
        if (args[1] == QLatin1String("sample") && args.size() >= 5) {
            options.withActivityWriter = true;
            const auto wrapper = VantryUI::DatabaseWrapper::open(options);
            VantryTest::ScriptedExtractor extractor;
            qint64 n = 0;
            extractor.current = [&n] {
                return VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Window %1").arg(n++ / 7));
            };
            VantryUI::SimulatedIdleTimeSource idle;
            VantryUI::InfoLogger logger;
            logger.setInfoExtractor(&extractor);
            logger.setIdleTimeSource(&idle);
            logger.setSampleInterval(std::chrono::milliseconds(args[3].toLongLong()));
            logger.setSampleObserver([](const VantryUI::VQActivity *, const std::optional<VantryDatabase::AppActivity> &row) {
                if (!row)
                    return;
                std::printf("committed %lld %lld\n", qint64(row->id.rawValue), qint64(VantryDatabase::ColumnCodec::toMs(row->endDate)));
                std::fflush(stdout);
            });
            logger.setShouldTrack(true);
            logger.start();
            const qint64 seconds = args[4].toLongLong();
            if (seconds > 0)
                QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
            app.exec();
            logger.stop();
            std::printf("failures %lld\n", qint64(wrapper->activityWriter()->failedWriteCount()));
            std::fflush(stdout);
            VantryUI::DatabaseWrapper::clearSharedInstance();
            return 0;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 2;
}
