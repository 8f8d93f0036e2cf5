#include "Vantry/Shell/BackupImportController.h"

#include "Vantry/Shell/MainApplicationServices.h"

#include "Frameworks/VantryDatabase/BackupImporter.h"
#include "Frameworks/VantryDatabase/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include "Platform/AppKit/Alert.h"
#include "Platform/Foundation/Localization.h"

#include <QVariant>

std::optional<QString> BackupImportController::firstBackupPath(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.endsWith(backupSuffix, Qt::CaseSensitive))
            return path;
    }
    return std::nullopt;
}

void BackupImportController::importBackupFiles(const QStringList &paths)
{
    const auto &services = MainApplicationServices::current();
    importBackupFiles(paths, services.database ? services.database() : nullptr);
}

void BackupImportController::importBackupFiles(const QStringList &paths,
                                               VantryDatabase::PotentiallyMutableDatabase *database)
{
    const std::optional<QString> path = firstBackupPath(paths);
    if (!path)
        return;

    QVariant outcome;
    if (database) {
        const bool imported = database->mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) {
            VantryDatabase::BackupImporter::importFromPackage(mutator, *path);
        });
        if (imported) {
            Platform::Alert alert;
            alert.setMessageText(VTR("Data Imported",
                                     "Data Import: Title of the alert shown when a Vantrys backup import has succeeded."));
            alert.setInformativeText(VTR("Your Vantrys backup has been imported successfully.",
                                         "Data Import: Message shown when a Vantrys backup import has succeeded."));
            alert.runModal();
        }
        outcome = imported;
    }
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.VantrysImporter.importFromPackage"),
                                             {{QStringLiteral("success"), outcome}},
                                             VantryLegacy::AnalyticsWrapper::SamplingFrequency::always, {});
}
