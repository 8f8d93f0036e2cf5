/*
 * Folds recorded activities into proposed time entries and writes these to the database as one
 * undoable change. previews() does the folding from plain lists and touches no database or widget,
 * so previewObservable can run it on a queue while createTasks runs it directly. createTasks then
 * either hands the result to create() at once or shows it in a sheet whose Create button calls
 * create() with the same previews. What the user confirms is therefore what was listed, even if
 * activities have changed in the meantime.
 */
#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Platform/AppKit/ViewController.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace VantryUI {

using VantryDatabase::AppActivityWithStrings;
using VantryDatabase::DateRange;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;

namespace {

// An entry still growing while previews() walks the activities. Times are milliseconds since the
// epoch, already clipped to the range; endMs is the latest end so far, from which the gap to the
// next activity is measured.
struct Draft {
    qint64 startMs;
    qint64 endMs;
    std::optional<Identifier<Project>> projectID;
    std::map<QString, qint64> msByApplication;
    std::vector<Identifier<VantryDatabase::AppActivity>> ids;
};

// The strict comparison keeps the title that comes first in the map's order when two have equal
// times. Activities without an application title are summed under an empty string, so the answer
// may be empty; create() then leaves the entry's title unset.
QString titleOf(const Draft &draft)
{
    QString best;
    qint64 bestMs = -1;
    for (const auto &[title, ms] : draft.msByApplication)
        if (ms > bestMs) {
            best = title;
            bestMs = ms;
        }
    return best;
}

} // namespace

std::vector<BatchCreateTaskPreview> BatchCreateTaskPreviewFactory::previews(const std::vector<AppActivityWithStrings> &appActivities,
                                                                            const std::vector<TaskActivity> &taskActivities,
                                                                            const DateRange &dateRange,
                                                                            std::optional<Identifier<Project>> suggestedProject)
{
    std::vector<const AppActivityWithStrings *> sorted;
    for (const AppActivityWithStrings &activity : appActivities)
        sorted.push_back(&activity);
    // Pointers are sorted, so the caller's list is neither copied nor reordered. The merging below
    // looks at the last draft alone and so needs start order; equal starts keep the order they
    // came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) { return a->fastStartDate() < b->fastStartDate(); });
    const qint64 gap = std::chrono::duration_cast<std::chrono::milliseconds>(mergeGap).count();

    std::vector<Draft> drafts;
    for (const AppActivityWithStrings *activity : sorted) {
        qint64 start = std::max(activity->activity.startDate.toMSecsSinceEpoch(), dateRange.startMs());
        qint64 end = std::min(activity->activity.endDate.toMSecsSinceEpoch(), dateRange.endMs());
        // Drops activities outside the range as well as those without length: for a range from
        // 9:00, one from 8:40 to 8:55 is clipped to start 9:00 and end 8:55.
        if (end <= start)
            continue;
        const DateRange span = DateRange::fromMilliseconds(start, end);
        // The clipped span is tested, so a part outside the range needs no cover. One entry must
        // contain the whole span: 9:00–9:30 is not covered by two entries 9:00–9:15 and 9:15–9:30.
        // Deleted entries and those without an end cover nothing.
        const bool covered = std::any_of(taskActivities.begin(), taskActivities.end(), [&](const TaskActivity &entry) {
            return !entry.deletedAt && entry.endDate && DateRange(entry.startDate, *entry.endDate).contains(span);
        });
        if (covered)
            continue;
        const auto project = suggestedProject ? suggestedProject : activity->activity.projectID;
        // Neighbours that both lack a project count as equal and join too. With the 5-minute gap,
        // activities 9:00–9:10, 9:14–9:20 and 9:26–9:30 of one project give two drafts: 4 minutes
        // after 9:10 joins, 6 minutes after 9:20 starts anew. Exactly 5 minutes still joins.
        if (drafts.empty() || drafts.back().projectID != project || start - drafts.back().endMs > gap)
            drafts.push_back({start, end, project, {}, {}});
        Draft &draft = drafts.back();
        // A long activity may enclose a later one; the maximum keeps the draft from shrinking to
        // the shorter one's end.
        draft.endMs = std::max(draft.endMs, end);
        draft.msByApplication[activity->applicationTitle.value_or(QString())] += end - start;
        draft.ids.push_back(activity->activity.id);
    }
    std::vector<BatchCreateTaskPreview> result;
    for (const Draft &draft : drafts)
        result.push_back({DateRange::fromMilliseconds(draft.startMs, draft.endMs), draft.projectID, titleOf(draft), draft.ids});
    return result;
}

Rx::Observable<std::vector<BatchCreateTaskPreview>> BatchCreateTaskPreviewFactory::previewObservable(
    Rx::Observable<std::vector<Project>> selectedProjects,
    Rx::Observable<std::shared_ptr<const std::vector<AppActivityWithStrings>>> appActivities,
    Rx::Observable<std::shared_ptr<const std::vector<TaskActivity>>> taskActivities, Rx::Observable<DateRange> dateRange,
    Platform::DispatchQueue &queueForLongRunningTasks)
{
    auto inputs = Rx::combineLatest(selectedProjects, appActivities, taskActivities, dateRange, false);
    using Inputs = typename decltype(inputs)::Element;
    return preparedOnQueue<std::vector<BatchCreateTaskPreview>>(inputs, queueForLongRunningTasks, [](const Inputs &values) {
        const auto &[projects, apps, tasks, range] = values;
        // Only a single selected project is a clear proposal.
        if (projects.size() != 1)
            return std::vector<BatchCreateTaskPreview>();
        // Both arms of each conditional below are const lvalues of one type, so the lists are
        // passed by reference; a temporary empty vector there would force a copy of the full list.
        static const std::vector<AppActivityWithStrings> noApps;
        static const std::vector<TaskActivity> noTasks;
        return previews(apps ? *apps : noApps, tasks ? *tasks : noTasks, range, projects.front().id);
    });
}

bool BatchCreateTasksBehavior::create(VantryDatabase::PotentiallyMutableDatabase &db, const std::vector<BatchCreateTaskPreview> &previews)
{
    // An empty list counts as success and opens no mutation.
    if (previews.empty())
        return true;
    return db.mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
        m.setUndoActionName(VTR("Create Time Entries", "Undo: Name of creating time entries from activities."));
        for (const BatchCreateTaskPreview &preview : previews) {
            TaskActivity entry;
            entry.startDate = preview.dateRange.start();
            entry.endDate = preview.dateRange.end();
            entry.projectID = preview.projectID;
            // Looked up for each entry, because the previews can belong to different projects when
            // none was suggested.
            entry.billingStatus = m.billingStatusForNewTimeEntries(preview.projectID);
            if (!preview.title.isEmpty())
                entry.title = preview.title;
            m.insertTaskActivity(entry);
        }
    });
}

QDialog *BatchCreateTasksBehavior::createTasks(VantryDatabase::PotentiallyMutableDatabase &db,
                                               const std::vector<AppActivityWithStrings> &appActivities, const DateRange &dateRange,
                                               const std::optional<Project> &suggestedProject, bool createImmediately,
                                               Platform::DispatchQueue *, Platform::ViewController *sheetHostingViewController)
{
    std::vector<TaskActivity> existing;
    try {
        existing = TaskActivity::fetch(db, dateRange, false);
    } catch (...) {
        // Without the existing entries every activity is proposed; the user still confirms.
    }
    const auto previews = BatchCreateTaskPreviewFactory::previews(appActivities, existing, dateRange,
                                                                  suggestedProject ? std::optional(suggestedProject->id) : std::nullopt);
    // A controller whose view is not loaded has no window to carry a sheet; the entries are then
    // created without asking, as with createImmediately.
    QWidget *host = sheetHostingViewController && sheetHostingViewController->isViewLoaded() ? sheetHostingViewController->view()->window()
                                                                                             : nullptr;
    if (createImmediately || !host) {
        create(db, previews);
        return nullptr;
    }

    auto *sheet = new QDialog(host);
    sheet->setObjectName(QStringLiteral("batchCreateSheet"));
    sheet->setWindowTitle(VTR("Create Time Entries", "Batch Creation: Title of the sheet."));
    // The sheet frees itself once closed, so a caller that keeps the returned pointer must watch
    // for its deletion.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(sheet);
    auto *summary = new QLabel(
        previews.empty()
            ? VTR("These activities are already covered by time entries.", "Batch Creation: Text when there is nothing to create.")
            : VTRF("%@ time entries will be created:", "Batch Creation: Text above the list of entries.", QString::number(previews.size())),
        sheet);
    summary->setWordWrap(true);
    layout->addWidget(summary);
    auto *list = new QTreeWidget(sheet);
    list->setObjectName(QStringLiteral("batchCreatePreviews"));
    list->setAccessibleName(VTR("Time entries to create", "Batch Creation: Accessibility title of the list."));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({VTR("Time", "Batch Creation: Column title."), VTR("Title", "Batch Creation: Column title.")});
    const QLocale locale;
    for (const BatchCreateTaskPreview &preview : previews) {
        const QString time = locale.toString(preview.dateRange.start().toLocalTime(), QLocale::ShortFormat) + QStringLiteral(" – ")
                             + locale.toString(preview.dateRange.end().toLocalTime().time(), QLocale::ShortFormat);
        new QTreeWidgetItem(list, {time, preview.title});
    }
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, sheet);
    if (!previews.empty()) {
        auto *createButton = buttons->addButton(VTR("Create", "Batch Creation: Button that creates the entries."),
                                                QDialogButtonBox::AcceptRole);
        createButton->setObjectName(QStringLiteral("batchCreateConfirm"));
        createButton->setDefault(true);
    }
    layout->addWidget(buttons);
    // The sheet outlives this call: previews is captured by value, while the database is captured
    // as a pointer and must live as long as the sheet. If create() fails, the sheet stays open and
    // the user can try again or cancel.
    VantryDatabase::PotentiallyMutableDatabase *database = &db;
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, [sheet, database, previews] {
        if (create(*database, previews))
            sheet->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    // open() returns at once without waiting for an answer; the entries are written later, from
    // the accepted handler.
    sheet->open();
    return sheet;
}

} // namespace VantryUI
