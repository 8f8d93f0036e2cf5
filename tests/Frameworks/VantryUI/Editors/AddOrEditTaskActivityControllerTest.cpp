#include "EditorTestDatabase.h"

#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/ProjectPicker.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;
using VantryUI::AddOrEditTaskActivityController;
using VantryUI::TaskActivityDescriptor;

namespace {

class AddOrEditTaskActivityControllerTest : public EditorTestDatabase {
protected:
    std::unique_ptr<AddOrEditTaskActivityController> makeEditor(TaskActivityDescriptor::AnalyticsAttributes attributes = {false, 3})
    {
        auto editor = std::make_unique<AddOrEditTaskActivityController>(*db, attributes);
        editor->setSaveHandler([this](const TaskActivityDescriptor &d) { saved.append(d); });
        return editor;
    }
    template <class Widget>
    static Widget *widget(AddOrEditTaskActivityController &editor, const char *name)
    {
        auto *found = editor.view()->findChild<Widget *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void click(AddOrEditTaskActivityController &editor, const char *name) { widget<QPushButton>(editor, name)->click(); }
    static void selectProject(AddOrEditTaskActivityController &editor, Identifier<Project> id)
    {
        auto *picker = widget<VantryUI::ProjectPicker>(editor, "projectPicker");
        picker->setCurrentIndex(picker->findData(QVariant::fromValue(id.rawValue)));
    }

    const QDateTime nine = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    QList<TaskActivityDescriptor> saved;
};

TEST_F(AddOrEditTaskActivityControllerTest, SaveHandsOverTheValuesAsTheUserLeftThem)
{
    const Project design = addProject(QStringLiteral("Design"));
    const Project review = addProject(QStringLiteral("Review"));
    auto editor = makeEditor();
    QSignalSpy finished(editor.get(), &AddOrEditTaskActivityController::finished);
    editor->setStartDate(nine);
    editor->setEndDate(nine.addSecs(3600));
    editor->setTitle(QStringLiteral("Sketches"));
    editor->setSelectedProjectID(design.id);
    TaskActivityDescriptor::ProvenanceMetadata provenance;
    provenance.appName = QStringLiteral("zoom.us");
    editor->setProvenanceMetadata(provenance);
    editor->configureForAddingTaskActivity(false);

    widget<QLineEdit>(*editor, "titleEdit")->setText(QStringLiteral("Wireframes"));
    widget<QDateTimeEdit>(*editor, "endEdit")->setDateTime(nine.addSecs(5400).toLocalTime());
    widget<QPlainTextEdit>(*editor, "notesEdit")->setPlainText(QStringLiteral("Second round"));
    selectProject(*editor, review.id);
    click(*editor, "saveButton");

    ASSERT_EQ(saved.size(), 1);
    const TaskActivityDescriptor &d = saved.first();
    EXPECT_EQ(d.start, nine);
    EXPECT_EQ(d.end, nine.addSecs(5400));
    EXPECT_EQ(d.title, QStringLiteral("Wireframes"));
    EXPECT_EQ(d.notes, QStringLiteral("Second round"));
    EXPECT_EQ(d.projectID, review.id);
    EXPECT_EQ(d.provenanceMetadata, provenance);
    EXPECT_EQ(d.analyticsAttributes, (TaskActivityDescriptor::AnalyticsAttributes{false, 3}));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_TRUE(entries().empty()) << "with a save handler the editor writes nothing itself";

    click(*editor, "saveButton");
    EXPECT_EQ(saved.size(), 1) << "an editor saves once";
}

TEST_F(AddOrEditTaskActivityControllerTest, CancelSavesNothing)
{
    auto editor = makeEditor();
    QSignalSpy finished(editor.get(), &AddOrEditTaskActivityController::finished);
    editor->setStartDate(nine);
    editor->setEndDate(nine.addSecs(600));
    editor->configureForAddingTaskActivity(false);
    widget<QLineEdit>(*editor, "titleEdit")->setText(QStringLiteral("Never mind"));
    click(*editor, "cancelButton");
    click(*editor, "saveButton");

    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(entries().empty());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
}

TEST_F(AddOrEditTaskActivityControllerTest, AnEndNotAfterTheStartIsRefusedAndNothingTypedIsLost)
{
    for (const int endOffset : {0, -60, -86400}) {
        saved.clear();
        auto editor = makeEditor();
        QSignalSpy finished(editor.get(), &AddOrEditTaskActivityController::finished);
        editor->setStartDate(nine);
        editor->setEndDate(nine.addSecs(endOffset));
        editor->configureForAddingTaskActivity(false);
        widget<QLineEdit>(*editor, "titleEdit")->setText(QStringLiteral("Planning"));

        EXPECT_FALSE(editor->save()) << endOffset;
        EXPECT_EQ(editor->errorText(), QStringLiteral("The end must be later than the start.")) << endOffset;
        EXPECT_TRUE(saved.isEmpty()) << endOffset;
        EXPECT_TRUE(finished.isEmpty()) << endOffset;
        EXPECT_EQ(editor->title(), QStringLiteral("Planning"));
        EXPECT_EQ(editor->startDate(), nine);
        EXPECT_EQ(editor->endDate(), nine.addSecs(endOffset));

        widget<QDateTimeEdit>(*editor, "endEdit")->setDateTime(nine.addSecs(60).toLocalTime());
        EXPECT_TRUE(editor->save()) << endOffset;
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved.first().end, nine.addSecs(60));
        EXPECT_EQ(saved.first().title, QStringLiteral("Planning"));
    }
}

TEST_F(AddOrEditTaskActivityControllerTest, WithoutAHandlerANewEntryIsWritten)
{
    auto editor = std::make_unique<AddOrEditTaskActivityController>(*db, TaskActivityDescriptor::AnalyticsAttributes{false, 3});
    editor->setStartDate(nine);
    editor->setEndDate(nine.addSecs(20));
    editor->configureForAddingTaskActivity(false);
    editor->setTitle(QStringLiteral("Quick call"));
    EXPECT_TRUE(editor->save());
    const auto written = entries();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].title, QStringLiteral("Quick call"));
    EXPECT_EQ(written[0].endDate, nine.addSecs(20)) << "the user's own short entry is not lengthened";
}

TEST_F(AddOrEditTaskActivityControllerTest, EndingRightNowEndsWhenSavedUnlessTheUserSetsTheEnd)
{
    auto editor = makeEditor();
    editor->setStartDate(clock.now().addSecs(-1800));
    editor->configureForAddingTaskActivity(true);
    clock.advance(std::chrono::minutes(5));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(saved.first().end, clock.now());

    auto fixed = makeEditor();
    fixed->setStartDate(clock.now().addSecs(-1800));
    fixed->configureForAddingTaskActivity(true);
    widget<QDateTimeEdit>(*fixed, "endEdit")->setDateTime(clock.now().addSecs(-600).toLocalTime());
    clock.advance(std::chrono::minutes(5));
    ASSERT_TRUE(fixed->save());
    EXPECT_EQ(saved.last().end, clock.now().addSecs(-900));
}

TEST_F(AddOrEditTaskActivityControllerTest, EditingUpdatesTheEntryAndKeepsWhatTheEditorDoesNotShow)
{
    const Project old = addProject(QStringLiteral("Old"));
    const Project archived = addProject(QStringLiteral("Archived"));
    const Project other = addProject(QStringLiteral("Other"));
    archive(archived);
    TaskActivity entry;
    entry.startDate = nine;
    entry.endDate = nine.addSecs(1200);
    entry.title = QStringLiteral("Standup");
    entry.projectID = archived.id;
    entry.billingStatus = VantryDatabase::BillingStatus(QStringLiteral("billed"));
    TaskActivityDescriptor::ProvenanceMetadata provenance;
    provenance.serviceName = QStringLiteral("Zoom");
    entry.propertyBag.insert(TaskActivityDescriptor::provenancePropertyBagKey, provenance.toJson());
    entry = addEntry(entry);

    auto editor = std::make_unique<AddOrEditTaskActivityController>(*db, TaskActivityDescriptor::AnalyticsAttributes{true, 4});
    editor->configure(entry);
    EXPECT_EQ(editor->headingLabel(), QStringLiteral("Edit Time Entry"));
    EXPECT_EQ(editor->selectedProjectID(), archived.id) << "the entry's archived project stays selected";
    auto *picker = widget<VantryUI::ProjectPicker>(*editor, "projectPicker");
    EXPECT_GE(picker->findData(QVariant::fromValue(old.id.rawValue)), 0);
    EXPECT_GE(picker->findData(QVariant::fromValue(other.id.rawValue)), 0);

    widget<QLineEdit>(*editor, "titleEdit")->setText(QStringLiteral("Daily standup"));
    widget<QDateTimeEdit>(*editor, "endEdit")->setDateTime(nine.addSecs(900).toLocalTime());
    click(*editor, "saveButton");

    const auto stored = TaskActivity::fetch(*db, entry.id, false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, QStringLiteral("Daily standup"));
    EXPECT_EQ(stored->endDate, nine.addSecs(900));
    EXPECT_EQ(stored->projectID, archived.id);
    EXPECT_EQ(stored->billingStatus, entry.billingStatus);
    EXPECT_EQ(stored->propertyBag.value(TaskActivityDescriptor::provenancePropertyBagKey), provenance.toJson());
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(AddOrEditTaskActivityControllerTest, ARunningTimerStaysRunningAndATimerStoppedMeanwhileKeepsItsEnd)
{
    TaskActivity started;
    db->mutate([&](VantryDatabase::DatabaseMutator &m) {
        started = m.startTaskActivity(QStringLiteral("Timer"), std::nullopt, clock.now().addSecs(-600));
    });

    auto editor = std::make_unique<AddOrEditTaskActivityController>(*db, TaskActivityDescriptor::AnalyticsAttributes{true, 1});
    editor->configure(started);
    EXPECT_EQ(editor->headingLabel(), QStringLiteral("Edit Running Timer"));
    EXPECT_TRUE(widget<QCheckBox>(*editor, "runningCheckbox")->isChecked());
    widget<QLineEdit>(*editor, "titleEdit")->setText(QStringLiteral("Renamed"));
    ASSERT_TRUE(editor->save());
    auto stored = TaskActivity::fetch(*db, started.id, false);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isRunning);
    EXPECT_EQ(stored->title, QStringLiteral("Renamed"));

    auto late = std::make_unique<AddOrEditTaskActivityController>(*db, TaskActivityDescriptor::AnalyticsAttributes{true, 1});
    late->configure(*stored);
    std::optional<TaskActivity> stopped;
    db->mutate([&](VantryDatabase::DatabaseMutator &m) { stopped = m.stopRunningTaskActivity(clock.now()); });
    ASSERT_TRUE(stopped);
    widget<QLineEdit>(*late, "titleEdit")->setText(QStringLiteral("Renamed again"));
    ASSERT_TRUE(late->save());
    stored = TaskActivity::fetch(*db, started.id, false);
    EXPECT_FALSE(stored->isRunning) << "saving the editor does not restart a timer stopped elsewhere";
    EXPECT_EQ(stored->endDate, stopped->endDate);
    EXPECT_EQ(stored->title, QStringLiteral("Renamed again"));
}

TEST_F(AddOrEditTaskActivityControllerTest, AnEntryDeletedMeanwhileIsReportedAndTheEditorStaysOpen)
{
    TaskActivity entry;
    entry.startDate = nine;
    entry.endDate = nine.addSecs(600);
    entry = addEntry(entry);
    auto editor = std::make_unique<AddOrEditTaskActivityController>(*db, TaskActivityDescriptor::AnalyticsAttributes{true, 4});
    QSignalSpy finished(editor.get(), &AddOrEditTaskActivityController::finished);
    editor->configure(entry);
    db->mutate([&](VantryDatabase::DatabaseMutator &m) { m.deleteTaskActivities({entry.id}); });
    widget<QLineEdit>(*editor, "titleEdit")->setText(QStringLiteral("Typed"));

    EXPECT_FALSE(editor->save());
    ASSERT_EQ(errors.presented.size(), 1);
    EXPECT_EQ(errors.presented.first().kind(), VantryDatabase::DatabaseError::Kind::NotFound);
    EXPECT_FALSE(editor->errorText().isEmpty());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(editor->title(), QStringLiteral("Typed"));
    EXPECT_TRUE(entries().empty());
}

TEST_F(AddOrEditTaskActivityControllerTest, ThePickerListsProjectTreesWithoutArchivedOnesAndKeepsAnUnknownSelection)
{
    const Project client = addProject(QStringLiteral("Client"));
    const Project site = addProject(QStringLiteral("Website"), std::nullopt, client.id);
    const Project gone = addProject(QStringLiteral("Gone"));
    archive(gone);
    auto editor = makeEditor();
    auto *picker = widget<VantryUI::ProjectPicker>(*editor, "projectPicker");
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts.append(picker->itemText(i));
    EXPECT_EQ(texts, (QStringList{"No Project", "Client", "    Website"}));
    EXPECT_EQ(editor->selectedProjectID(), std::nullopt);

    editor->setSelectedProjectID(site.id);
    EXPECT_EQ(editor->selectedProjectID(), site.id);
    editor->setSelectedProjectID(Identifier<Project>(9999));
    EXPECT_EQ(editor->selectedProjectID(), Identifier<Project>(9999)) << "a selection the list lacks is not dropped";
}

TEST_F(AddOrEditTaskActivityControllerTest, DatesGivenAsSecondsSinceTheReferenceDate)
{
    auto editor = makeEditor();
    editor->setStartTimeInterval(0);
    editor->setEndTimeInterval(3600.75);
    EXPECT_EQ(editor->startDate(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(editor->endDate(), QDateTime(QDate(2001, 1, 1), QTime(1, 0), Qt::UTC)) << "whole seconds";
}

} // namespace
