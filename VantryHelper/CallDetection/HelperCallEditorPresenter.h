#pragma once

#include "VantryHelper/CallDetection/CallEditorPresenter.h"

#include <QPointer>
#include <QWidget>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}
namespace VantryUI {
class AddOrEditTaskActivityController;
}

// Shows the call editor the detector asks for in a window beside the helper's status item.
class HelperCallEditorPresenter final : public CallEditorPresenter {
public:
    void presentCallEditor(const CallEditorRequest &request) override;

    // The editor prefilled from the request, not shown yet.
    static VantryUI::AddOrEditTaskActivityController *makeEditor(VantryDatabase::PotentiallyMutableDatabase &db,
                                                                 const CallEditorRequest &request);
    // The detector's project suggestion: the shared ranker's choice for the call at that moment.
    static CallProjectSuggester projectSuggester();

    // The window of the editor shown last, while it is open.
    QWidget *lastWindow() const { return m_lastWindow; }

private:
    QPointer<QWidget> m_lastWindow;
};
