/*
 * Keeps the form's typed values in the widgets themselves and turns them into a descriptor on
 * demand. A caller picks the mode with configure() or configureForAddingTaskActivity() and adjusts
 * values through the setters. save() then lets currentDescriptor() check and collect them, passes
 * the result to the handler or to writeItself(), and ends in finish(), which takes effect once per
 * editor. Dates are handed in and out in UTC but shown in local time. The Running checkbox and
 * m_endFollowsClock decide whether the end comes from the field, from the clock or is absent.
 */
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/Editors/ProjectPicker.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace VantryUI {

using VantryDatabase::DatabaseMutator;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;

namespace {

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Drops the fraction of a second, so 10:00:00.900 becomes 10:00:00. The fields show no smaller
// unit, and without this two dates that look equal could compare as different.
QDateTime wholeSeconds(const QDateTime &date)
{
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

// Scaling comes before the cast, so 1.5 keeps its half second here and gives 00:00:01.500 UTC; the
// date setters then cut it to 00:00:01.
QDateTime fromTimeInterval(double seconds)
{
    return referenceDate.addMSecs(qint64(seconds * 1000.0));
}

QDateTimeEdit *makeDateTimeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setTimeSpec(Qt::LocalTime);
    edit->setDisplayFormat(dateTimeFormat);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

// The database is held by reference and must outlive the editor; setDatabaseOwner() can hold on to
// whatever keeps it alive.
AddOrEditTaskActivityController::AddOrEditTaskActivityController(VantryDatabase::PotentiallyMutableDatabase &db,
                                                                 TaskActivityDescriptor::AnalyticsAttributes analyticsAttributes,
                                                                 QObject *parent)
    : Platform::ViewController(parent), m_db(db), m_analyticsAttributes(analyticsAttributes)
{
    // The setters work on the widgets, which callers use before the editor is shown.
    loadViewIfNeeded();
}

AddOrEditTaskActivityController::~AddOrEditTaskActivityController() = default;

void AddOrEditTaskActivityController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("taskActivityEditor"));
    auto *layout = new QVBoxLayout(view);

    m_heading = new QLabel(VTR("New Time Entry", "Time Entry Editor: Heading when adding a time entry."), view);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    layout->addWidget(m_heading);

    auto *form = new QFormLayout;
    m_start = makeDateTimeEdit(QStringLiteral("startEdit"), view);
    form->addRow(VTR("Start:", "Time Entry Editor: Label of the start date."), m_start);

    auto *endRow = new QHBoxLayout;
    m_end = makeDateTimeEdit(QStringLiteral("endEdit"), view);
    // Its label names the row, not the field, so the field carries its own name.
    m_end->setAccessibleName(VTR("End", "Time Entry Editor: Accessibility title of the end date."));
    m_running = new QCheckBox(VTR("Running", "Time Entry Editor: Checkbox that keeps a timer running."), view);
    m_running->setObjectName(QStringLiteral("runningCheckbox"));
    // Stays hidden until configure() loads a running timer, so the form offers no open end for a
    // new entry.
    m_running->setVisible(false);
    endRow->addWidget(m_end, 1);
    endRow->addWidget(m_running);
    form->addRow(VTR("End:", "Time Entry Editor: Label of the end date."), endRow);

    m_title = new QLineEdit(view);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_title->setPlaceholderText(VTR("Title", "Time Entry Editor: Placeholder of the title field."));
    form->addRow(VTR("Title:", "Time Entry Editor: Label of the title field."), m_title);

    m_project = new ProjectPicker(view);
    m_project->reload(m_db);
    form->addRow(VTR("Project:", "Time Entry Editor: Label of the project picker."), m_project);

    m_notes = new QPlainTextEdit(view);
    m_notes->setObjectName(QStringLiteral("notesEdit"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(VTR("Notes:", "Time Entry Editor: Label of the notes field."), m_notes);
    layout->addLayout(form);

    m_error = new QLabel(view);
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #d0443e;"));
    m_error->setVisible(false);
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(VTR("Cancel", "Time Entry Editor: Button that closes the editor without saving."), view);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save = new QPushButton(VTR("Save", "Time Entry Editor: Button that saves the time entry."), view);
    m_save->setObjectName(QStringLiteral("saveButton"));
    // Qt gives a default button the Return key only inside a dialog, so the title field's
    // returnPressed is connected to save() separately.
    m_save->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_title, &QLineEdit::returnPressed, this, [this] { save(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view);
    connect(escape, &QShortcut::activated, this, [this] { cancel(); });
    // Plain Return inserts a line break in the notes, so saving from there needs the extra key.
    auto *commit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), view);
    connect(commit, &QShortcut::activated, this, [this] { save(); });
    // A change by the user ends the end's following the clock.
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, [this] { m_endFollowsClock = false; });
    // When Running is unchecked, an end before the start is replaced by the clock: start 10:00,
    // end 09:50 and a clock at 10:30 give 10:30. Other valid ends stay. The handler runs only when
    // the checkbox changes state, so both configure methods also set the field's enabled state
    // themselves.
    connect(m_running, &QCheckBox::toggled, this, [this](bool running) {
        m_end->setEnabled(!running);
        if (!running && (!m_end->dateTime().isValid() || m_end->dateTime().toUTC() < startDate()))
            setEndDate(now());
    });

    setView(view);
}

// Cut to whole seconds like the fields, so that comparisons with startDate() work at the same
// precision.
QDateTime AddOrEditTaskActivityController::now() const
{
    return wholeSeconds(Platform::Scheduler::shared().now());
}

QString AddOrEditTaskActivityController::headingLabel() const
{
    return m_heading->text();
}

void AddOrEditTaskActivityController::setHeadingLabel(const QString &text)
{
    m_heading->setText(text);
}

QDateTime AddOrEditTaskActivityController::startDate() const
{
    return m_start->dateTime().toUTC();
}

void AddOrEditTaskActivityController::setStartDate(const QDateTime &start)
{
    m_start->setDateTime(wholeSeconds(start).toLocalTime());
}

// The order matters. A checked Running box overrides whatever the disabled field shows, and while
// the end follows the clock the field is ignored, since it still shows the time of configuring.
// Configured at 10:00 and saved at 10:05, the entry ends at 10:05.
std::optional<QDateTime> AddOrEditTaskActivityController::endDate() const
{
    if (m_running->isChecked())
        return std::nullopt;
    if (m_endFollowsClock)
        return now();
    return m_end->dateTime().toUTC();
}

void AddOrEditTaskActivityController::setEndDate(const QDateTime &end)
{
    // A value set by code sends no dateTimeChanged. The flag is cleared by hand below, which also
    // covers a value equal to the one shown, for which Qt would emit nothing.
    const QSignalBlocker blocker(m_end);
    m_end->setDateTime(wholeSeconds(end).toLocalTime());
    m_endFollowsClock = false;
}

void AddOrEditTaskActivityController::setStartTimeInterval(double secondsSinceReferenceDate)
{
    setStartDate(fromTimeInterval(secondsSinceReferenceDate));
}

void AddOrEditTaskActivityController::setEndTimeInterval(double secondsSinceReferenceDate)
{
    setEndDate(fromTimeInterval(secondsSinceReferenceDate));
}

std::optional<QString> AddOrEditTaskActivityController::title() const
{
    return TaskActivityDescriptor::normalizedTitle(m_title->text());
}

void AddOrEditTaskActivityController::setTitle(const std::optional<QString> &title)
{
    m_title->setText(title.value_or(QString()));
}

// Notes made only of white space count as none; other text is returned untrimmed, with the user's
// spaces and line breaks.
std::optional<QString> AddOrEditTaskActivityController::notes() const
{
    const QString text = m_notes->toPlainText();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void AddOrEditTaskActivityController::setNotes(const std::optional<QString> &notes)
{
    m_notes->setPlainText(notes.value_or(QString()));
}

std::optional<Identifier<Project>> AddOrEditTaskActivityController::selectedProjectID() const
{
    return m_project->selectedProjectID();
}

void AddOrEditTaskActivityController::setSelectedProjectID(std::optional<Identifier<Project>> projectID)
{
    m_project->setSelectedProjectID(projectID);
}

void AddOrEditTaskActivityController::setHostWindow(QWidget *window, bool closesWithEditor)
{
    m_hostWindow = window;
    m_closesHost = closesWithEditor;
}

// Dropping the edited entry is what makes writeItself() create instead of update. Start, title,
// notes, project, heading and provenance are left as they are.
void AddOrEditTaskActivityController::configureForAddingTaskActivity(bool endingRightNow)
{
    m_editedEntry.reset();
    m_running->setChecked(false);
    m_running->setVisible(false);
    m_end->setEnabled(true);
    if (endingRightNow) {
        setEndDate(now());
        // Must follow setEndDate(), which clears this flag.
        m_endFollowsClock = true;
    }
}

// Overwrites heading, dates, texts, project and provenance, so a caller who wants other values
// must set them afterwards. The dates are loaded before the checkbox changes because its handler
// compares them when it is switched off.
void AddOrEditTaskActivityController::configure(const TaskActivity &taskActivity)
{
    m_editedEntry = taskActivity;
    setHeadingLabel(taskActivity.isRunning ? VTR("Edit Running Timer", "Time Entry Editor: Heading when editing the running timer.")
                                           : VTR("Edit Time Entry", "Time Entry Editor: Heading when editing a time entry."));
    setStartDate(taskActivity.startDate);
    // An entry without an end gets the current time as a proposal for when Running is unchecked. A
    // timer started at 10:00, opened at 10:30 and unchecked at 10:40 therefore offers 10:30.
    setEndDate(taskActivity.endDate.value_or(now()));
    m_running->setVisible(taskActivity.isRunning);
    m_running->setChecked(taskActivity.isRunning);
    m_end->setEnabled(!taskActivity.isRunning);
    setTitle(taskActivity.title);
    setNotes(taskActivity.notes);
    setSelectedProjectID(taskActivity.projectID);
    const QJsonValue provenance = taskActivity.propertyBag.value(TaskActivityDescriptor::provenancePropertyBagKey);
    // Anything but a JSON object under the key clears the provenance, including one set earlier.
    m_provenance = provenance.isObject() ? TaskActivityDescriptor::ProvenanceMetadata::fromJson(provenance.toObject()) : std::nullopt;
}

// The first check that fails supplies the message. *error is written only on a refusal, and a null
// pointer is accepted.
std::optional<TaskActivityDescriptor> AddOrEditTaskActivityController::currentDescriptor(QString *error) const
{
    TaskActivityDescriptor descriptor;
    descriptor.start = startDate();
    descriptor.end = endDate();
    // Equal times are refused too: from a start of 10:00:00, the earliest accepted end is
    // 10:00:01.
    if (descriptor.end && *descriptor.end <= descriptor.start) {
        if (error)
            *error = VTR("The end must be later than the start.", "Time Entry Editor: Error when the end is not after the start.");
        return std::nullopt;
    }
    // With no end to compare, the start is measured against the clock; a start in the current
    // second passes.
    if (!descriptor.end && descriptor.start > now()) {
        if (error)
            *error = VTR("A running timer cannot start in the future.",
                         "Time Entry Editor: Error when a running timer is given a start in the future.");
        return std::nullopt;
    }
    descriptor.title = title();
    descriptor.notes = notes();
    descriptor.projectID = selectedProjectID();
    // The editor does not show the billing status; an edit keeps the entry's.
    descriptor.billingStatus = m_editedEntry ? m_editedEntry->billingStatus : std::nullopt;
    descriptor.analyticsAttributes = m_analyticsAttributes;
    descriptor.provenanceMetadata = m_provenance;
    return descriptor;
}

// Once finish() has run, further calls return false, so a second click cannot write the entry
// again. Refusals return before finish(), which leaves the editor usable for another try.
bool AddOrEditTaskActivityController::save()
{
    if (m_finished)
        return false;
    QString error;
    const std::optional<TaskActivityDescriptor> descriptor = currentDescriptor(&error);
    if (!descriptor) {
        showError(error);
        return false;
    }
    if (m_saveHandler) {
        // Keep the handler alive while it runs: it may close the window that owns this editor.
        const SaveHandler handler = m_saveHandler;
        // The handler reports no result, so returning normally counts as saved. It must not delete
        // the editor directly, because finish() still uses its members; closing a window with
        // WA_DeleteOnClose works, as Qt defers that deletion.
        handler(*descriptor);
    } else if (!writeItself(*descriptor)) {
        showError(VTR("The time entry could not be saved.", "Time Entry Editor: Error when writing the time entry failed."));
        return false;
    }
    finish(true);
    return true;
}

bool AddOrEditTaskActivityController::writeItself(const TaskActivityDescriptor &descriptor)
{
    if (!m_editedEntry) {
        return m_db.mutateOrPresentError(sourceFile, __LINE__,
                                         [&](DatabaseMutator &mutator) { descriptor.createTaskActivity(mutator, false); });
    }
    const Identifier<TaskActivity> id = m_editedEntry->id;
    const bool wasRunning = m_editedEntry->isRunning;
    std::optional<TaskActivity> updated;
    // The entry is read again inside the mutation because the copy from configure() may be
    // outdated by now.
    const bool ok = m_db.mutateOrPresentError(sourceFile, __LINE__, [&](DatabaseMutator &mutator) {
        std::optional<TaskActivity> entry = TaskActivity::fetch(mutator.database(), id, false);
        if (!entry)
            throw VantryDatabase::DatabaseError(
                VantryDatabase::DatabaseError::Kind::NotFound,
                VTR("The time entry no longer exists.", "Time Entry Editor: Error when the edited time entry was deleted meanwhile."));
        // A timer stopped elsewhere while its editor was open keeps the end it got there.
        const bool ignoreEndDate = wasRunning && !descriptor.end && !entry->isRunning;
        // For example, a timer stopped elsewhere at 09:30 and saved here with Running still
        // checked brings no end, so 09:30 stays. Had the user unchecked Running, the descriptor
        // would carry an end and it would not be ignored.
        descriptor.updateExisting(mutator, *entry, ignoreEndDate);
        updated = entry;
    });
    // Only a successful write replaces the copy, so after a failure editedTaskActivity() still
    // answers the entry as it was before.
    if (ok && updated)
        m_editedEntry = updated;
    return ok;
}

void AddOrEditTaskActivityController::cancel()
{
    finish(false);
}

// isHidden() asks about the label's own state. isVisible() would also be false while the window is
// not shown, and an error from an early save() would be lost.
QString AddOrEditTaskActivityController::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void AddOrEditTaskActivityController::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(true);
}

void AddOrEditTaskActivityController::finish(bool saved)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that calls save() or cancel() cannot cause a second
    // finished().
    m_finished = true;
    Q_EMIT finished(saved);
    // Closing comes last because it may schedule the deletion of the window and the editor with
    // it. The guarded pointer is null if a slot has already destroyed the window.
    if (m_closesHost && m_hostWindow)
        m_hostWindow->close();
}

} // namespace VantryUI
