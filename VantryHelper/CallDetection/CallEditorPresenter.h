#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace VantryDatabase {
struct Project;
}
namespace VantryUI {
class DatabaseWrapper;
}

// The time-entry editor offered for an ended call, prefilled; the program that owns the windows
// installs a presenter that shows it in a popover. The save handler receives the descriptor as
// the user left it.
struct CallEditorRequest {
    QString headingLabel;
    QDateTime start;
    QDateTime end;
    QString title;
    VantryUI::TaskActivityDescriptor::AnalyticsAttributes analyticsAttributes;
    VantryUI::TaskActivityDescriptor::ProvenanceMetadata provenanceMetadata;
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> selectedProjectID;
    std::function<void(const VantryUI::TaskActivityDescriptor &)> saveHandler;
    bool obtainFocus = true;
    bool center = false;
};

class CallEditorPresenter {
public:
    virtual ~CallEditorPresenter() = default;
    virtual void presentCallEditor(const CallEditorRequest &request) = 0;
};

// Suggests a project for a call from what it was made of; nothing when there is no suggestion.
// Throws on a failed read, which the caller drops.
using CallProjectSuggester = std::function<std::optional<VantryDatabase::Identifier<VantryDatabase::Project>>(
    const VantryUI::DatabaseWrapper &database, const QDateTime &now,
    const VantryUI::TaskActivityDescriptor::ProvenanceMetadata &provenance)>;
