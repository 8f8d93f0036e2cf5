/*
 * Builds a small form with a title and a project, and turns Start, Cancel, Return and Escape into
 * a single outcome. start() hands the entered values to the start handler and then calls finish(),
 * while cancel() goes to finish() directly. m_finished lets only the first outcome through, so
 * finished() is emitted once for each editor. presentForSendingNotification() wires up a complete
 * editor whose handler posts a notification instead of touching the database.
 */
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/Editors/ProjectPicker.h"
#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"
#include "Platform/Foundation/Localization.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace VantryUI {

using VantryDatabase::Identifier;
using VantryDatabase::Project;

StartTaskActivityController::StartTaskActivityController(VantryDatabase::PotentiallyMutableDatabase &db, QObject *parent)
    : Platform::ViewController(parent), m_db(db)
{
    // The accessors use m_title and m_project without a null check, so the view has to exist
    // before the constructor returns.
    loadViewIfNeeded();
}

StartTaskActivityController::~StartTaskActivityController() = default;

void StartTaskActivityController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("startTimerEditor"));
    auto *layout = new QVBoxLayout(view);
    auto *heading = new QLabel(VTR("Start Timer", "Start Timer Editor: Heading."), view);
    heading->setObjectName(QStringLiteral("headingLabel"));
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *form = new QFormLayout;
    m_title = new QLineEdit(view);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_title->setPlaceholderText(VTR("What are you working on?", "Start Timer Editor: Placeholder of the title field."));
    form->addRow(VTR("Title:", "Time Entry Editor: Label of the title field."), m_title);
    m_project = new ProjectPicker(view);
    // Besides filling the list, this gives the picker the database it needs to look up the title
    // of a project that is not listed.
    m_project->reload(m_db);
    form->addRow(VTR("Project:", "Time Entry Editor: Label of the project picker."), m_project);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(VTR("Cancel", "Time Entry Editor: Button that closes the editor without saving."), view);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_start = new QPushButton(VTR("Start", "Start Timer Editor: Button that starts the timer."), view);
    m_start->setObjectName(QStringLiteral("startButton"));
    m_start->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_start);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, [this] { start(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    // Should the default button react to the same key press, the second start() returns at once
    // because m_finished is set.
    connect(m_title, &QLineEdit::returnPressed, this, [this] { start(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view);
    connect(escape, &QShortcut::activated, this, [this] { cancel(); });
    setView(view);
}

std::optional<QString> StartTaskActivityController::title() const
{
    return TaskActivityDescriptor::normalizedTitle(m_title->text());
}

void StartTaskActivityController::setTitle(const std::optional<QString> &title)
{
    // No title and an empty title both leave the field empty, which shows the placeholder.
    m_title->setText(title.value_or(QString()));
}

std::optional<Identifier<Project>> StartTaskActivityController::selectedProjectID() const
{
    return m_project->selectedProjectID();
}

void StartTaskActivityController::setSelectedProjectID(std::optional<Identifier<Project>> projectID)
{
    m_project->setSelectedProjectID(projectID);
}

void StartTaskActivityController::setHostWindow(QWidget *window, bool closesWithEditor)
{
    // Held in a QPointer, which turns null when the window is destroyed, so finish() can test it
    // before closing.
    m_hostWindow = window;
    m_closesHost = closesWithEditor;
}

void StartTaskActivityController::start()
{
    // finish() has the same test, but without this one a second click would run the handler again.
    if (m_finished)
        return;
    if (m_startHandler) {
        // A copy, so that a handler which calls setStartHandler() does not destroy the function
        // object that is running.
        const StartHandler handler = m_startHandler;
        handler(title(), selectedProjectID());
    }
    // Comes after the handler, so listeners to finished(true) can count on the handler having
    // returned.
    finish(true);
}

void StartTaskActivityController::cancel()
{
    finish(false);
}

void StartTaskActivityController::finish(bool started)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot or a closing window that calls start() or cancel() again
    // finds the editor finished.
    m_finished = true;
    Q_EMIT finished(started);
    if (m_closesHost && m_hostWindow)
        m_hostWindow->close();
}

QWidget *StartTaskActivityController::presentForSendingNotification(VantryDatabase::PotentiallyMutableDatabase &db, const QRect &relativeTo,
                                                                    QWidget *of, PopoverEdge preferredEdge,
                                                                    std::optional<Identifier<Project>> suggestedProjectID,
                                                                    const std::optional<QString> &suggestedTitle,
                                                                    Platform::DistributedNotificationCenter *distributedCenter)
{
    auto *editor = new StartTaskActivityController(db);
    editor->setTitle(suggestedTitle);
    // A suggested project missing from the list gets its own row here instead of being dropped.
    editor->setSelectedProjectID(suggestedProjectID);
    // Captures only the center's pointer, which must stay valid until the user presses Start if it
    // is not null. The values come in as arguments, so the handler needs no access to the editor.
    editor->setStartHandler([distributedCenter](const std::optional<QString> &title, std::optional<Identifier<Project>> projectID) {
        StartOngoingActivityNotification(title, projectID ? std::optional<qint64>(projectID->rawValue) : std::nullopt)
            .post(distributedCenter);
    });
    QWidget *window = PopoverSubstituteWindow::presentBeside(editor, relativeTo, of, preferredEdge);
    // The window exists only once the editor is presented, so it is handed over afterwards; true
    // makes finish() close it.
    editor->setHostWindow(window, true);
    return window;
}

} // namespace VantryUI
