/*
 * Checks both ways of starting an activity from the editor: through a start handler in the same
 * process, and through a notification sent from a popover. The first test works the editor's own
 * widgets, found by object name, and records what the handler receives. The second presents the
 * popover, starts it and decodes the notification that an observer collected, which takes a turn
 * of the fake clock.
 */
#include "EditorTestDatabase.h"

#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryUI::StartTaskActivityController;

namespace {

class StartTaskActivityControllerTest : public EditorTestDatabase { };

TEST_F(StartTaskActivityControllerTest, StartHandsOverTitleAndProjectAndCancelDoesNothing)
{
    const Project project = addProject(QStringLiteral("Writing"));
    QList<std::pair<std::optional<QString>, std::optional<Identifier<Project>>>> starts;
    // Shared by both editors of this test, so a start from the cancelled one would raise the count
    // above 1.
    auto record = [&](const std::optional<QString> &title, std::optional<Identifier<Project>> id) { starts.append({title, id}); };

    StartTaskActivityController editor(*db);
    editor.setStartHandler(record);
    editor.setSelectedProjectID(project.id);
    editor.view()->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Chapter 3"));
    editor.view()->findChild<QPushButton *>(QStringLiteral("startButton"))->click();
    // Must be an ASSERT: the lines below index the list, which is invalid when it is empty.
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].first, QStringLiteral("Chapter 3"));
    EXPECT_EQ(starts[0].second, project.id);

    StartTaskActivityController cancelled(*db);
    cancelled.setStartHandler(record);
    cancelled.view()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    // Even a direct start() after cancelling must not reach the handler; the count stays at 1.
    cancelled.start();
    EXPECT_EQ(starts.size(), 1);
}

TEST_F(StartTaskActivityControllerTest, ThePopoverOfTheMainApplicationAsksTheHelperAndCloses)
{
    const Project project = addProject(QStringLiteral("Writing"));
    Platform::DistributedNotificationCenter center(std::nullopt);
    QList<QVariantMap> requests;
    QObject owner;
    center.addObserver(VantryUI::StartOngoingActivityNotification::name, &owner,
                       [&](const Platform::Notification &n) { requests.append(n.userInfo); });

    QWidget anchor;
    anchor.resize(200, 40);
    // The title and project passed here prefill the editor, and the test's own center is passed
    // along so that the request arrives at the observer above.
    QPointer<QWidget> window = StartTaskActivityController::presentForSendingNotification(
        *db, QRect(10, 10, 50, 20), &anchor, VantryUI::PopoverEdge::maxY, project.id, QStringLiteral("Draft"), &center);
    ASSERT_TRUE(window);
    auto *editor = window->findChild<StartTaskActivityController *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), QStringLiteral("Draft"));
    EXPECT_EQ(editor->selectedProjectID(), project.id);
    editor->start();
    // The closed window is deleted through a posted event, which nothing else delivers in this
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the window closes and goes away";

    // Runs the work queued on the fake clock, so that the posted notification has reached the
    // observer before requests is counted.
    clock.runPending();
    ASSERT_EQ(requests.size(), 1);
    const auto request = VantryUI::StartOngoingActivityNotification::fromUserInfo(requests.first());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->title(), QStringLiteral("Draft"));
    // The request carries the bare raw value instead of the typed identifier, hence rawValue on
    // the right.
    EXPECT_EQ(request->projectID(), project.id.rawValue);
    EXPECT_FALSE(request->showEditor());
}

} // namespace
