/*
 * Imports the first backup found in a list of paths into the database and reports the result to
 * the user. The calling thread shows a progress window, a global queue unpacks and checks the
 * file, the main queue then starts the mutation, and one completion closes the window, shows a
 * summary and logs the outcome. A shared ImportRun carries the counts and the summary between
 * these steps. Start an import on the main thread, because widgets are created before any queue is
 * involved.
 */
#include "Vantry/Shell/BackupImportController.h"

#include "Vantry/Shell/MainApplicationServices.h"

#include "Frameworks/VantryDatabase/Backups/BackupImporter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/ProgressWindow.h"

#include "Platform/AppKit/Alert.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <memory>

std::optional<QString> BackupImportController::firstBackupPath(const QStringList &paths)
{
    // Only the end of the name is tested, case included; whether the file exists or is readable
    // shows up later, in validation. Further backups in the list are ignored.
    for (const QString &path : paths) {
        if (path.endsWith(backupSuffix, Qt::CaseSensitive))
            return path;
    }
    return std::nullopt;
}

void BackupImportController::importBackupFiles(const QStringList &paths)
{
    const auto &services = MainApplicationServices::current();
    importBackupFiles(paths, services.data.database());
}

namespace {

// The state of one import, shared by the worker, the progress window and the completion.
struct ImportRun {
    // Atomic because the import writes the counts while the progress window may be reading them
    // from another thread. A total of 0 means that it is not known yet.
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    // Not atomic: it is filled inside the mutation and read only by the completion after a
    // successful import.
    VantryDatabase::BackupImportSummary summary;
    QPointer<ProgressWindow> progress;
};

QWidget *windowForImport()
{
    // Without a main window the active window becomes the parent, and that may be null.
    if (AppDelegate *delegate = AppDelegate::shared()) {
        if (MainWindowController *controller = delegate->mainWindowController())
            return controller->window();
    }
    return QApplication::activeWindow();
}

void logOutcome(const std::optional<bool> &outcome)
{
    // Three outcomes are told apart: true, false, and an empty value when there was no database to
    // import into.
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.VantrysImporter.importFromPackage"),
                                             {{QStringLiteral("success"), outcome ? QVariant(*outcome) : QVariant()}},
                                             VantryLegacy::AnalyticsWrapper::SamplingFrequency::always, {});
}

ProgressWindow *showProgress(const QString &path, const std::shared_ptr<ImportRun> &run)
{
    auto *window = new ProgressWindow(
        windowForImport(), VTR("Importing Backup", "Data Import: Title of the window shown while a backup is imported."),
        VTRF("Importing “%@”…", "Data Import: Text shown while a backup is imported; %@ is the file name.", QFileInfo(path).fileName()));
    window->setObjectName(QStringLiteral("backupImportProgress"));
    // The import cannot stop half-way: it is one change of the database, so there is no cancel.
    window->setProgressSource([run]() -> std::optional<double> {
        // With done 30 and total 120 this gives 0.25; until a total arrives the empty answer also
        // avoids dividing by zero. The window's closure keeps the run alive, while the run holds
        // the window only weakly, so no ownership cycle arises.
        const qint64 total = run->total.load();
        if (total <= 0)
            return std::nullopt;
        return double(run->done.load()) / double(total);
    });
    window->show();
    return window;
}

} // namespace

QString BackupImportController::summaryText(const VantryDatabase::BackupImportSummary &summary)
{
    if (summary.total == 0)
        return VTR("Everything in the backup was already here; nothing was added.",
                   "Data Import: Summary when the backup held nothing new.");
    const QLocale locale;
    // The remainder after the three named kinds: a total of 100 with 60, 25 and 5 leaves 10. The
    // total must therefore include those kinds.
    const qint64 others = summary.total - summary.appActivities - summary.taskActivities - summary.projects;
    return VTRF("Added %@ recorded activities, %@ time entries, %@ projects and %@ other records. Everything "
                "recorded since the backup was kept.",
                "Data Import: Summary of what a backup import added; the numbers of activities, time entries, "
                "projects and other records.",
                locale.toString(summary.appActivities), locale.toString(summary.taskActivities), locale.toString(summary.projects),
                locale.toString(others));
}

void BackupImportController::importBackupFiles(const QStringList &paths, VantryDatabase::PotentiallyMutableDatabase *database,
                                               std::function<void(std::optional<bool>)> finished)
{
    const std::optional<QString> path = firstBackupPath(paths);
    // Nothing to import: finished is not called and nothing is logged.
    if (!path)
        return;
    if (!database) {
        logOutcome(std::nullopt);
        if (finished)
            finished(std::nullopt);
        return;
    }

    auto run = std::make_shared<ImportRun>();
    run->progress = showProgress(*path, run);
    const auto complete = [run, finished](bool imported) {
        // Closed before the modal alert, which blocks until dismissed; finished therefore runs
        // only after that. The window may already be gone, hence the check.
        if (run->progress)
            run->progress->close();
        if (imported) {
            Platform::Alert alert;
            alert.setMessageText(VTR("Data Imported", "Data Import: Title of the alert shown when a Vantrys backup import has succeeded."));
            alert.setInformativeText(VTR("Your Vantrys backup has been imported successfully.",
                                         "Data Import: Message shown when a Vantrys backup import has succeeded.")
                                     + QStringLiteral("\n\n") + summaryText(run->summary));
            alert.runModal();
        }
        logOutcome(imported);
        if (finished)
            finished(imported);
    };
    // Unpacking and checking the file holds no lock on the database; only adding its records does.
    Platform::DispatchQueue::global(Platform::QualityOfService::UserInitiated).async([run, database, path = *path, complete] {
        // Held by a shared pointer so that the result outlives this block and reaches the mutation
        // uncopied. The database is passed on as a raw pointer and must outlive the whole import.
        auto validation = std::make_shared<VantryDatabase::BackupValidation>(VantryDatabase::BackupImporter::validate(path));
        Platform::DispatchQueue::main().async([run, database, validation, complete] {
            database->mutateAsynchronouslyOrPresentError(
                __FILE__, __LINE__,
                [run, validation](VantryDatabase::DatabaseMutator &mutator) {
                    run->summary = VantryDatabase::BackupImporter::importValidated(mutator, *validation, [run](qint64 done, qint64 total) {
                        run->total = total;
                        run->done = done;
                    });
                },
                complete);
        });
    });
}
