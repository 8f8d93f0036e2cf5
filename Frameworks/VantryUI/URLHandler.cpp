#include "Frameworks/VantryUI/URLHandler.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Formatting/StringSanitizing.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"
#include "Frameworks/VantryUI/StopOngoingActivityNotification.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcURLHandler, "vantry.links")

namespace VantryUI {

namespace {

struct TimerLink {
    std::optional<QString> title;
    std::optional<qint64> projectID;
    bool valid = true;
    bool hasValues() const { return title || projectID; }
};

TimerLink startParameters(const QUrl &url)
{
    TimerLink link;
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("title"))) {
        const QString title = query.queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded);
        if (!title.trimmed().isEmpty())
            link.title = VantryDatabase::cappedToStoredLength(title);
    }
    if (query.hasQueryItem(QStringLiteral("projectID"))) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        const QString text = query.queryItemValue(QStringLiteral("projectID"), QUrl::FullyDecoded);
        const qint64 id = digits.match(text).hasMatch() ? text.toLongLong() : 0;
        if (id <= 0)
            link.valid = false;
        else
            link.projectID = id;
    }
    return link;
}

OngoingTaskActivityManager *helperTimerManager()
{
    const auto database = DatabaseWrapper::sharedInstance();
    ActivityWriter *writer = database ? database->activityWriter() : nullptr;
    if (!writer)
        qCInfo(lcURLHandler) << "No database open; the timer link does nothing.";
    return writer ? &writer->ongoingTaskActivityManager() : nullptr;
}

} // namespace

bool URLHandler::handle(const QString &urlString, Environment environment)
{
    static const QLatin1String prefix("vantry2://");
    if (!urlString.startsWith(prefix))
        return false;
    const QUrl url(urlString, QUrl::StrictMode);
    if (!url.isValid() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return false;
    // Taken from the text itself: QUrl folds a host to lower case, and the actions are exact.
    static const QRegularExpression actionEnd(QStringLiteral("[/?#]"));
    const qsizetype end = urlString.indexOf(actionEnd, prefix.size());
    const QStringView action = QStringView(urlString).mid(prefix.size(), end < 0 ? -1 : end - prefix.size());
    const bool helper = environment == Environment::helper;

    if (action == QLatin1String("startTimer")) {
        const TimerLink link = startParameters(url);
        if (!link.valid) {
            qCWarning(lcURLHandler) << "Ignoring a start-timer link with an invalid project.";
            return true;
        }
        if (!helper) {
            StartOngoingActivityNotification(link.title, link.projectID, !link.hasValues()).post();
            return true;
        }
        if (!link.hasValues()) {
            Platform::NotificationCenter::defaultCenter().post(OngoingTaskActivityManager::startTaskRequestedNotification);
            return true;
        }
        if (OngoingTaskActivityManager *manager = helperTimerManager()) {
            std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
            if (link.projectID) {
                const VantryDatabase::Identifier<VantryDatabase::Project> id(*link.projectID);
                if (VantryDatabase::Project::fetch(manager->db(), id))
                    projectID = id;
            }
            manager->startTaskActivity(link.title, projectID);
        }
        return true;
    }
    if (action == QLatin1String("stopTimer")) {
        if (!helper) {
            StopOngoingActivityNotification(true).post();
            return true;
        }
        if (OngoingTaskActivityManager *manager = helperTimerManager())
            manager->stopRunningActivityWithShowNotification(true, false);
        return true;
    }
    if (action == QLatin1String("editTimer") && helper) {
        if (OngoingTaskActivityManager *manager = helperTimerManager())
            manager->editRunningOrLatestTask();
        return true;
    }
    return false;
}

} // namespace VantryUI
