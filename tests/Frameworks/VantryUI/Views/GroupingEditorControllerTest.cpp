/*
 * Edits projects and filters through GroupingEditorController and compares the stored entity and
 * the undo history before and after. Some tests hold the controller directly, set its fields and
 * call save. Others open the real window with the static edit function and find its controls by
 * object name, because closing, Escape and Return matter there. A creation starts with the project
 * already in the database, so leaving the editor without Create has to remove it again. The setup
 * clears the undo history, which makes the undo counts in the tests exact.
 */
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace VantryDatabase;
using VantryUI::GroupingEditorController;
using VantryUI::PredicateRows;

namespace {

// Website is a child of Client Work, while Admin stands alone; the parent picker test relies on
// this shape. The members hold the entities as inserted, so later changes are visible only through
// a new fetch.
class GroupingEditorControllerTest : public VantryTest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        write([&](DatabaseMutator &m) {
            clientWork = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"), 1.0,
                                         false, std::nullopt, {});
            website = m.insertProject(std::nullopt, QStringLiteral("Website"), clientWork.id, 1, QStringLiteral("#3366cc"), 1.0, false,
                                      std::nullopt, {});
            admin = m.insertProject(std::nullopt, QStringLiteral("Admin"), std::nullopt, 2, QStringLiteral("#dc3912"), 0.0, false,
                                    std::nullopt, {});
            meetings = m.insertFilter(QStringLiteral("Meetings"), std::nullopt, false, {});
        });
        // Otherwise the insertions above would count as undo steps in the tests.
        db->undoManager().removeAllActions();
    }
    // Dereferences the result of the fetch directly, so it may be used only for a project that
    // still exists.
    Project stored(const Project &project) const { return *Project::fetch(*db, project.id); }
    // Asks for the view right away and ignores the result: the call is made so that the controls
    // exist before a test sets them. No window is opened.
    std::unique_ptr<GroupingEditorController> editor(const GroupingEditorController::Entity &entity)
    {
        auto made = std::make_unique<GroupingEditorController>(db.get(), entity, false);
        made->view();
        return made;
    }

    Project clientWork, website, admin;
    Filter meetings;
};

TEST_F(GroupingEditorControllerTest, SavingAProjectWritesEverythingAsOneUndoStep)
{
    // Taken from the database, not from the member, so that the comparison after the undo is
    // between two stored states.
    const Project before = stored(admin);
    auto edit = editor(admin);
    // The spaces around the name must be gone after saving; the check below expects just
    // "Administration".
    edit->titleField()->setText(QStringLiteral("  Administration "));
    // Chosen by the item's data, so the order of the colors does not matter. If findData found
    // nothing it would return -1 and clear the selection, and the color check below would fail.
    edit->colorPicker()->setCurrentIndex(edit->colorPicker()->findData(QStringLiteral("#109618")));
    edit->parentPicker()->setCurrentIndex(edit->parentPicker()->findData(clientWork.id.rawValue));
    edit->productivityField()->setValue(-0.5);
    // The third choice must be stored in the property bag as "billable".
    edit->billingPicker()->setCurrentIndex(2);
    edit->archivedCheckbox()->setChecked(true);
    edit->addRuleRow();
    edit->setRuleRow(0, {PredicateRows::Key::WindowTitle, PredicateRows::Comparison::Contains, QStringLiteral("invoice")});
    edit->addRuleRow();
    // Typed into the row's field, as the user does.
    ASSERT_EQ(edit->ruleValueFields().size(), 2);
    edit->ruleValueFields().at(1)->setText(QStringLiteral("ledger"));
    // QLineEdit emits textEdited only for input by the user, not for setText, so the signal is
    // sent by hand. Without it a row that listens for edits would not learn of the new text.
    Q_EMIT edit->ruleValueFields().at(1)->textEdited(QStringLiteral("ledger"));
    edit->setRuleOperator(PredicateRows::Operator::And);

    // A refused save prints the editor's own message, which names the reason.
    ASSERT_TRUE(edit->save()) << edit->errorLabel()->text().toStdString();
    const Project after = stored(admin);
    EXPECT_EQ(after.title, QStringLiteral("Administration"));
    EXPECT_EQ(after.color, QStringLiteral("#109618"));
    EXPECT_EQ(after.parentID, clientWork.id);
    EXPECT_DOUBLE_EQ(after.productivityScore, -0.5);
    EXPECT_TRUE(after.isArchived);
    EXPECT_EQ(after.propertyBag.value(GroupingEditorController::billingStatusKey).toString(), QStringLiteral("billable"));
    ASSERT_TRUE(after.predicate);
    EXPECT_EQ(after.predicateRuleCount(), 2);
    // Turns the stored predicate back into rows. The result is empty for a predicate that rows
    // cannot express, hence the check before it is used.
    const auto rules = PredicateRows::from(*after.predicate);
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->op, PredicateRows::Operator::And);
    EXPECT_EQ(rules->rows.at(1).value, QStringLiteral("ledger"));

    // Title, color, parent, score, billing, archive flag and rules were all changed, yet one undo
    // must restore them together.
    EXPECT_EQ(db->undoManager().undoCount(), 1);
    ASSERT_TRUE(db->undoManager().undo());
    Project undone = stored(admin);
    // The modification time is left out of the comparison by making it equal; all other fields
    // must match the state before the edit.
    undone.modifiedAt = before.modifiedAt;
    EXPECT_EQ(undone, before);
}

TEST_F(GroupingEditorControllerTest, AnEmptyRuleOrNameIsRefusedAndNothingIsWritten)
{
    struct Case {
        const char *name;
        const char *title;
        const char *ruleText;
    };
    // Each case has exactly one fault: the first two pair a good name with a rule text that is
    // empty or only spaces, the third a good rule with a blank name. So each check must refuse on
    // its own.
    for (const Case &c : {Case{"empty rule", "Admin", ""}, Case{"blank rule", "Admin", "   "}, Case{"empty name", " ", "x"}}) {
        SCOPED_TRACE(c.name);
        const Project before = stored(admin);
        auto edit = editor(admin);
        edit->titleField()->setText(QString::fromUtf8(c.title));
        edit->addRuleRow();
        edit->setRuleRow(0, {PredicateRows::Key::AnyText, PredicateRows::Comparison::Contains, QString::fromUtf8(c.ruleText)});
        EXPECT_FALSE(edit->save());
        // The view is never shown here, and isVisible would be false for any widget in it.
        // isHidden tells whether the label itself was left hidden.
        EXPECT_FALSE(edit->errorLabel()->isHidden());
        EXPECT_FALSE(edit->errorLabel()->text().isEmpty());
        EXPECT_EQ(stored(admin), before);
        EXPECT_EQ(db->undoManager().undoCount(), 0);
        // Faulty input is reported in the editor's label; the error presenter is left for failures
        // of the database, as in the filter test below.
        EXPECT_TRUE(errors.presented.empty());
    }
}

// Triggers the action bound to the Cancel key instead of sending a key press, so it works without
// keyboard focus or an active window. The window must contain the groupingEditor widget, as the
// result of findChild is used unchecked.
void pressEscape(QWidget *window)
{
    for (QAction *action : window->findChild<QWidget *>(QStringLiteral("groupingEditor"))->actions())
        if (action->shortcut() == QKeySequence(QKeySequence::Cancel))
            action->trigger();
}

TEST_F(GroupingEditorControllerTest, EscapeCancelsWithoutWritingAndTheWindowCloses)
{
    const Project before = stored(admin);
    QWidget *window = GroupingEditorController::edit(admin, false, db.get(), QRect(0, 0, 10, 10), nullptr);
    ASSERT_TRUE(window);
    // Becomes null when the window is deleted, so the window can be checked after closing without
    // touching freed memory.
    QPointer<QWidget> guard(window);
    auto *title = window->findChild<QLineEdit *>(QStringLiteral("groupingEditorTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("groupingEditorSave"))->text(), QStringLiteral("Save"));
    title->setText(QStringLiteral("Changed"));
    pressEscape(window);
    // A deleteLater takes effect only when its event is delivered. No event loop runs in the test,
    // so the event is sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome counts as closed: the window is deleted already, or it still exists but is
    // hidden.
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(stored(admin), before);
    EXPECT_EQ(db->undoManager().undoCount(), 0);
}

// The list inserts a project named "Project" and opens its editor for creating: however the
// editor is left without Create, the project goes again.
TEST_F(GroupingEditorControllerTest, ACancelledCreationLeavesNoProjectBehind)
{
    // The three ways out of the editor that do not pass through its Create button.
    enum class Leave { CancelButton, Escape, CloseWindow };
    struct Case {
        const char *name;
        Leave leave;
        bool changedSince; // another change to the database after the creation
    };
    const Case cases[] = {
        {"Cancel", Leave::CancelButton, false},
        {"Escape", Leave::Escape, false},
        {"window closed", Leave::CloseWindow, false},
        {"Cancel after a change", Leave::CancelButton, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db->undoManager().removeAllActions();
        // Counted before the insertion, so the same number is expected again once the creation has
        // been cancelled.
        const auto projectsBefore = Project::fetchAll(*db).size();
        Project created;
        write([&](DatabaseMutator &m) {
            created = m.insertProject(std::nullopt, QStringLiteral("Project"), clientWork.id, std::nullopt, QStringLiteral("#109618"), 1.0,
                                      false, std::nullopt, {});
        });
        // Changes a different project, so that the creation is no longer the latest undo step and
        // cannot simply be undone.
        if (c.changedSince)
            write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Admin 2"), admin).apply(m); });
        // One step after the creation alone, two when Admin was renamed as well. Cancelling must
        // therefore leave none in the first situation and three in the second.
        const int stepsBefore = db->undoManager().undoCount();

        QWidget *window = GroupingEditorController::edit(created, true, db.get(), QRect(0, 0, 10, 10), nullptr);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("groupingEditorSave"))->text(), QStringLiteral("Create"));
        // Typed text must not save the project from removal.
        window->findChild<QLineEdit *>(QStringLiteral("groupingEditorTitle"))->setText(QStringLiteral("Typed"));
        switch (c.leave) {
        case Leave::CancelButton:
            window->findChild<QPushButton *>(QStringLiteral("groupingEditorCancel"))->click();
            break;
        case Leave::Escape:
            pressEscape(window);
            break;
        case Leave::CloseWindow:
            window->close();
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(Project::fetch(*db, created.id)) << "the new project stayed";
        EXPECT_EQ(Project::fetchAll(*db).size(), projectsBefore);
        EXPECT_TRUE(errors.presented.empty());
        if (!c.changedSince) {
            EXPECT_EQ(db->undoManager().undoCount(), stepsBefore - 1) << "Undo still offers the creation";
            EXPECT_FALSE(db->undoManager().canRedo()) << "Redo would bring the cancelled project back";
        } else {
            // The removal is a step of its own, taken back by Undo; the other change stays.
            EXPECT_EQ(db->undoManager().undoCount(), stepsBefore + 1);
            EXPECT_EQ(stored(admin).title, QStringLiteral("Admin 2"));
            // Undoes only the removal, so the project is back in the database.
            ASSERT_TRUE(db->undoManager().undo());
            EXPECT_TRUE(Project::fetch(*db, created.id));
            // Takes the project out again without adding an undo step, so the round ends as it
            // began.
            write([&](DatabaseMutator &m) {
                m.disableUndo();
                m.deleteProject(created.id);
            });
        }
    }
}

// Closing after Create passes through the same window as a cancelled creation, but must not remove
// the project.
TEST_F(GroupingEditorControllerTest, CreatingWritesTheProjectAndClosingTheWindowAfterwardsKeepsIt)
{
    Project created;
    write([&](DatabaseMutator &m) {
        created = m.insertProject(std::nullopt, QStringLiteral("Project"), std::nullopt, std::nullopt, QStringLiteral("#109618"), 1.0,
                                  false, std::nullopt, {});
    });
    QWidget *window = GroupingEditorController::edit(created, true, db.get(), QRect(0, 0, 10, 10), nullptr);
    ASSERT_TRUE(window);
    QPointer<QWidget> guard(window);
    window->findChild<QLineEdit *>(QStringLiteral("groupingEditorTitle"))->setText(QStringLiteral("Research"));
    window->findChild<QPushButton *>(QStringLiteral("groupingEditorSave"))->click();
    // Lets the closing finish first; a removal tied to the end of the window would have happened
    // before the fetch below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    ASSERT_TRUE(Project::fetch(*db, created.id));
    EXPECT_EQ(Project::fetch(*db, created.id)->title, QStringLiteral("Research"));
}

TEST_F(GroupingEditorControllerTest, ARulesTextHasRoomToTypeAndReturnThereSaves)
{
    QWidget *window = GroupingEditorController::edit(admin, false, db.get(), QRect(0, 0, 10, 10), nullptr);
    ASSERT_TRUE(window);
    QPointer<QWidget> guard(window);
    window->findChild<QPushButton *>(QStringLiteral("groupingEditorAddRule"))->click();
    // Delivers the events posted by adding the row, so that the new field is in place before it is
    // looked up and measured.
    QCoreApplication::sendPostedEvents();
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("groupingEditorRuleValue"));
    ASSERT_TRUE(field);
    // Layouts are normally recalculated later, from the event loop. Forcing it here gives the
    // field its real width before the measurement.
    if (QLayout *layout = window->layout())
        layout->activate();
    // The limit is relative to the font: at least sixteen times the width of an "x", whatever the
    // platform's default size.
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(QStringLiteral("x")) * 16)
        << "the field shows a few words of what is typed";
    // Real key events make the field emit textEdited by itself, unlike the setText call in the
    // first test.
    QTest::keyClicks(field, QStringLiteral("ledger"));
    // Return inside the rule's field must save and close the editor, just as a click on Save does.
    QTest::keyClick(field, Qt::Key_Return);
    const Project after = stored(admin);
    ASSERT_TRUE(after.predicate) << "Return saved nothing";
    const auto rules = PredicateRows::from(*after.predicate);
    ASSERT_TRUE(rules);
    ASSERT_EQ(rules->rows.size(), 1);
    EXPECT_EQ(rules->rows.at(0).value, QStringLiteral("ledger"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible()) << "the editor closes as after its Save button";
}

// Client Work may offer neither itself nor its child Website as a parent, since either would close
// a loop. That leaves the first item, which stands for no parent, and Admin.
TEST_F(GroupingEditorControllerTest, AProjectCannotBecomeItsOwnOrItsChildsChild)
{
    auto edit = editor(clientWork);
    QStringList choices;
    for (int i = 0; i < edit->parentPicker()->count(); ++i)
        choices << edit->parentPicker()->itemText(i).trimmed();
    // The wording of the first item is read from the picker, so the test does not depend on it. It
    // is compared with its trimmed form and so may have no spaces around it.
    EXPECT_EQ(choices, (QStringList{edit->parentPicker()->itemText(0), "Admin"}));
    // The entry for no parent carries no data, which is how a top-level project is told apart from
    // one with a parent id.
    EXPECT_FALSE(edit->parentPicker()->currentData().isValid());

    auto child = editor(website);
    EXPECT_EQ(child->parentPicker()->currentData().toLongLong(), clientWork.id.rawValue);
}

TEST_F(GroupingEditorControllerTest, ARuleOfAnotherFormIsKeptAsItIs)
{
    // A "not" around a condition cannot be shown as a flat list of rows. The editor must leave
    // such a predicate alone instead of replacing it with what it can display.
    const StoredPredicate nested(
        QJsonObject{{QStringLiteral("operator"), QStringLiteral("not")},
                    {QStringLiteral("subpredicates"), QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                                             {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                                             {QStringLiteral("value"), QStringLiteral("x")}}}}});
    write([&](DatabaseMutator &m) { admin.setPredicate(m, nested); });
    // Read again from the database, so the editor starts from the predicate as it was stored.
    auto edit = editor(stored(admin));
    EXPECT_FALSE(edit->rulesEditable());
    // Has no effect while the rules are not editable; the list of rows stays empty.
    edit->addRuleRow();
    EXPECT_TRUE(edit->rules().rows.isEmpty());
    edit->titleField()->setText(QStringLiteral("Admin 2"));
    ASSERT_TRUE(edit->save());
    // The title is saved while the predicate stays as it was, although the editor's own rows are
    // empty. Writing those rows back would have erased it.
    EXPECT_EQ(stored(admin).predicate, nested);
    EXPECT_EQ(stored(admin).title, QStringLiteral("Admin 2"));
}

TEST_F(GroupingEditorControllerTest, AFilterKeepsItsNameAndConditionAndAFailureIsPresented)
{
    auto edit = editor(meetings);
    // Filters have no color, so the picker does not exist; code that handles both kinds must check
    // for null.
    EXPECT_EQ(edit->colorPicker(), nullptr);
    edit->titleField()->setText(QStringLiteral("Calls"));
    edit->addRuleRow();
    edit->setRuleRow(0, {PredicateRows::Key::ApplicationTitle, PredicateRows::Comparison::Equals, QStringLiteral("Zoom")});
    ASSERT_TRUE(edit->save());
    const Filter after = *Filter::fetch(*db, meetings.id);
    EXPECT_EQ(after.title, QStringLiteral("Calls"));
    ASSERT_TRUE(after.predicate);
    EXPECT_EQ(after.predicate->ruleCount(), 1);

    // The filter is deleted while its editor is open: the error is shown, the editor keeps the text.
    auto late = editor(after);
    // The open editor still holds its copy of the filter and learns of the deletion only when it
    // saves.
    write([&](DatabaseMutator &m) { m.deleteFilter(meetings.id); });
    late->titleField()->setText(QStringLiteral("Later"));
    EXPECT_FALSE(late->save());
    // Unlike an empty name, this failure goes to the error presenter, and exactly once.
    ASSERT_EQ(errors.presented.size(), 1u);
    EXPECT_EQ(errors.presented.front().file, QString::fromLatin1(GroupingEditorController::sourceFile));
    // The user's text must survive the failed save.
    EXPECT_EQ(late->titleField()->text(), QStringLiteral("Later"));
}

} // namespace
