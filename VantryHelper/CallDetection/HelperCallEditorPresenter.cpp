/*
 * Opens a prefilled time-entry editor for a call and supplies the function that suggests a project
 * for it. Presenting fetches the shared database, builds the editor from the request, ties the
 * database's lifetime to the editor and then shows it in a window.
 */
#include "VantryHelper/CallDetection/HelperCallEditorPresenter.h"

#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Editors/TaskActivitySuggestionRanker.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include <QDebug>

// Creates the editor with no parent and hands the raw pointer to the caller, which must show it or
// delete it. It does not set a database owner, so a caller using it directly has to keep the
// database alive itself.
VantryUI::AddOrEditTaskActivityController *HelperCallEditorPresenter::makeEditor(VantryDatabase::PotentiallyMutableDatabase &db,
                                                                                 const CallEditorRequest &request)
{
    auto *editor = new VantryUI::AddOrEditTaskActivityController(db, request.analyticsAttributes);
    editor->setHeadingLabel(request.headingLabel);
    editor->setStartDate(request.start);
    editor->setEndDate(request.end);
    editor->setTitle(request.title);
    editor->configureForAddingTaskActivity(false);
    editor->setProvenanceMetadata(request.provenanceMetadata);
    if (request.selectedProjectID)
        editor->setSelectedProjectID(request.selectedProjectID);
    editor->setSaveHandler(request.saveHandler);
    return editor;
}

void HelperCallEditorPresenter::presentCallEditor(const CallEditorRequest &request)
{
    const std::shared_ptr<VantryUI::DatabaseWrapper> database = VantryUI::DatabaseWrapper::sharedInstance();
    // Without a database the request is dropped: no window opens, the save handler is not called
    // from here, and the last window stays as it was.
    if (!database) {
        qWarning() << "No database for the call editor";
        return;
    }
    auto *editor = makeEditor(database->db(), request);
    // The editor reads projects from this database for as long as it is open.
    editor->setDatabaseOwner(database);
    // The pointer is a QPointer, which turns null by itself once the window is destroyed.
    m_lastWindow = VantryUI::presentEditorInPopoverSubstituteWindow(editor, request.obtainFocus, request.center);
}

// The returned function captures nothing, so it may outlive the presenter. Exceptions from the
// ranker are not caught here and reach the caller, as CallProjectSuggester expects.
CallProjectSuggester HelperCallEditorPresenter::projectSuggester()
{
    return [](const VantryUI::DatabaseWrapper &database, const QDateTime &now,
              const VantryUI::TaskActivityDescriptor::ProvenanceMetadata &provenance)
               -> std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> {
        const auto wrapper = VantryUI::TaskActivitySuggestionRanker::suggestProjectBasedOnProvenanceMetadata(
            database.db(), VantryUI::TaskActivitySuggestionRanker::TaskDuration::at(now), provenance);
        // Both the wrapper and the entity behind it can be absent, and either case counts as no
        // suggestion.
        if (!wrapper || !wrapper->backingEntity())
            return std::nullopt;
        return wrapper->backingEntity()->id;
    };
}
