#include "Vantry/Shell/CurrentSelectionScripting.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/MainApplicationServices.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QUrl>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

QString fallbackTitle()
{
    return VTR("(Unknown)", "AppleScript Project Selection: Title shown when no projects could be identified in the current selection.");
}

} // namespace

GroupingListViewController *CurrentSelectionScripting::projectList()
{
    AppDelegate *delegate = AppDelegate::shared();
    MainWindowController *window = delegate ? delegate->mainWindowController() : nullptr;
    MainWindowContentViewController *content = window ? window->currentContentViewController() : nullptr;
    return content ? &content->projectListController() : nullptr;
}

QString CurrentSelectionScripting::titleOfCurrentSelection()
{
    GroupingListViewController *list = projectList();
    if (!list)
        return fallbackTitle();
    const std::optional<QString> title = MainApplicationServices::current().links.describeProjects(list->clickedOrSelectedItems(), true);
    return title ? *title : fallbackTitle();
}

QString CurrentSelectionScripting::linkToCurrentSelection()
{
    QList<qint64> identifiers;
    if (GroupingListViewController *list = projectList()) {
        for (const GroupingListElement &element : list->clickedOrSelectedItems()) {
            if (element.kind() != GroupingListElement::Kind::project || !element.projectWrapper())
                continue;
            if (const auto &project = element.projectWrapper()->backingEntity())
                identifiers.append(project->id.rawValue);
        }
    }
    std::sort(identifiers.begin(), identifiers.end());
    QString link = QStringLiteral("vantry2://selectProjects");
    for (qint64 id : std::as_const(identifiers))
        link += u'/' + QString::number(id);
    return link;
}

bool CurrentSelectionScripting::handleSelectProjectsURL(const QString &urlString)
{
    const QUrl url(urlString, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.host().toLower() != QStringLiteral("selectProjects").toLower())
        return false;

    // Split before decoding, so that an encoded slash stays inside its reference.
    QStringList references;
    for (const QString &piece : url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts))
        references.append(QUrl::fromPercentEncoding(piece.toUtf8()));

    MainApplicationServices &s = MainApplicationServices::current();
    if (!s.data.database())
        return true;
    const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> holder = s.data.combinedProjectsHolder();
    if (!holder)
        return true;
    GroupingListViewController *list = projectList();
    if (!list)
        return true;

    if (list->outlineView() && list->outlineView()->numberOfRows() == 0) {
        // The list is still being filled; try again shortly with the window as it is then.
        Platform::DispatchQueue::main().asyncAfter(100ms, [urlString] { handleSelectProjectsURL(urlString); });
        return true;
    }

    QList<GroupingListElement> found;
    for (const QString &reference : std::as_const(references))
        if (auto project = holder->projectWithIDOrName(reference))
            found.append(GroupingListElement::project(std::move(project)));

    if (!found.isEmpty()) {
        list->reveal(found, true);
    } else {
        QList<GroupingListElement> fallback;
        if (list->model() && list->model()->allActivitiesElement())
            fallback.append(*list->model()->allActivitiesElement());
        list->reveal(fallback, false);
    }
    return true;
}
