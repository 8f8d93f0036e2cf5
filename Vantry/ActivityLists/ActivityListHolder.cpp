#include "Vantry/ActivityLists/ActivityListHolder.h"

#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Platform/WindowServer/ApplicationIconCache.h"

#include <QSet>

#include <algorithm>

std::vector<ActivityBatchDeletable> batchDeletablesForActivities(const std::vector<VantryUI::ActivityWrapper> &activities)
{
    std::vector<ActivityBatchDeletable> result;
    QSet<qint64> apps, tasks;
    for (const auto &activity : activities) {
        if (const auto *app = activity.appActivity()) {
            if (!apps.contains(app->activity.id.rawValue)) {
                apps.insert(app->activity.id.rawValue);
                result.push_back({ActivityBatchDeletable::Kind::AppActivity, app->activity.id.rawValue});
            }
        } else if (const auto *task = activity.taskActivity()) {
            if (!tasks.contains(task->id.rawValue)) {
                tasks.insert(task->id.rawValue);
                result.push_back({ActivityBatchDeletable::Kind::TaskActivity, task->id.rawValue});
            }
        }
    }
    return result;
}

bool namesItsApplication(const VantryUI::ActivityWrapper &activity)
{
    const auto *app = activity.appActivity();
    return app && ((app->bundleIdentifier && !app->bundleIdentifier->isEmpty()) || (app->executable && !app->executable->isEmpty()));
}

QList<QIcon> applicationImagesForActivities(const std::vector<VantryUI::ActivityWrapper> &activities)
{
    for (const auto &activity : activities) {
        if (namesItsApplication(activity)) {
            const auto *app = activity.appActivity();
            return {Platform::ApplicationIconCache::shared().icon(app->bundleIdentifier, app->executable)};
        }
    }
    return {};
}

std::optional<VantryDatabase::Predicate> applicationRuleForActivities(const std::vector<VantryUI::ActivityWrapper> &activities)
{
    for (const auto &activity : activities)
        if (const auto *app = activity.appActivity(); app && app->bundleIdentifier && !app->bundleIdentifier->isEmpty())
            return textRule(VantryDatabase::Predicate::Key::BundleIdentifier, VantryDatabase::Predicate::Comparison::Equals,
                            *app->bundleIdentifier);
    return std::nullopt;
}

std::optional<VantryDatabase::Predicate> textRule(VantryDatabase::Predicate::Key key, VantryDatabase::Predicate::Comparison comparison,
                                                  const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return VantryDatabase::Predicate::comparison(key, comparison, text);
}

void writeActivityIdentifiers(const std::vector<VantryUI::ActivityWrapper> &activities, QMimeData &pasteboard)
{
    using VantryDatabase::PasteboardIDWrapper;
    std::vector<qint64> apps, tasks;
    for (const auto &deletable : batchDeletablesForActivities(activities))
        (deletable.kind == ActivityBatchDeletable::Kind::AppActivity ? apps : tasks).push_back(deletable.id);
    if (!apps.empty())
        PasteboardIDWrapper::write(pasteboard, PasteboardIDWrapper::Kind::AppActivity, apps);
    if (!tasks.empty())
        PasteboardIDWrapper::write(pasteboard, PasteboardIDWrapper::Kind::TaskActivity, tasks);
}

std::vector<VantryDatabase::DateRange> getDateRangesForItems(const ActivityHolder &holder, const std::vector<ActivityHolder::Item> &items)
{
    std::vector<VantryDatabase::DateRange> ranges;
    for (const auto &item : items)
        if (auto displayable = holder.cellDisplayable(item); displayable && displayable->dateRange)
            ranges.push_back(*displayable->dateRange);
    return ranges;
}

std::vector<VantryDatabase::DateRange> collapseDateRanges(std::vector<VantryDatabase::DateRange> ranges)
{
    std::erase_if(ranges, [](const VantryDatabase::DateRange &r) { return !r.isValid() || r.isEmpty(); });
    std::sort(ranges.begin(), ranges.end(), [](const auto &a, const auto &b) { return a.startMs() < b.startMs(); });
    std::vector<VantryDatabase::DateRange> collapsed;
    for (const auto &range : ranges) {
        if (!collapsed.empty() && range.startMs() <= collapsed.back().endMs()) {
            const qint64 end = std::max(collapsed.back().endMs(), range.endMs());
            collapsed.back() = VantryDatabase::DateRange::fromMilliseconds(collapsed.back().startMs(), end);
        } else {
            collapsed.push_back(range);
        }
    }
    return collapsed;
}
