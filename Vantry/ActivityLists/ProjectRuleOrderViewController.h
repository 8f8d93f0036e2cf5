#pragma once

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/ProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"

#include "Platform/AppKit/ViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
class TeamMembershipsHolder;
} // namespace VantryDatabase

class ProjectRuleOrderTableModel;

// The "Rule Order" pane of the preferences window: the projects of one membership in the order
// in which their rules are tried, the first tried on top, rearranged by dragging.
class ProjectRuleOrderViewController : public Platform::ViewController, public PreferencesWindow::PreferencePane {
    Q_OBJECT
public:
    // db may be null while no database is open.
    explicit ProjectRuleOrderViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent = nullptr);
    ~ProjectRuleOrderViewController() override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

    QString preferenceIdentifier() const override;
    QString preferenceTitle() const override;
    Platform::SymbolImage preferenceIcon() const override;

    // Present once the view has loaded.
    QWidget *membershipSelectorContainer() const { return m_membershipSelectorContainer; }
    QComboBox *membershipSelector() const { return m_membershipSelector; }
    QLabel *membershipRuleOrderHintLabel() const { return m_membershipRuleOrderHintLabel; }
    QPushButton *demoteButton() const { return m_demoteButton; }
    QTableView *tableView() const { return m_tableView; }

    // None: the personal projects.
    const Rx::BehaviorRelay<std::optional<VantryDatabase::TeamMembership>> &membership() const { return m_membership; }
    const Rx::BehaviorRelay<std::shared_ptr<const VantryDatabase::ProjectsHolder>> &projectsHolder() const { return m_projectsHolder; }
    // The rows, first tried first.
    const Rx::BehaviorRelay<std::vector<VantryDatabase::Project>> &projects() const { return m_projects; }

    static std::vector<VantryDatabase::Project> displayOrder(const VantryDatabase::ProjectsHolder &holder);
    static QString ruleCountSuffix(int count);
    struct Hint {
        QString markdown;
        bool editingAllowed = true;
    };
    static Hint hint(const std::optional<VantryDatabase::TeamMembership> &membership);

    // The row's title, its suffix and whether it is drawn in the secondary colour.
    struct RowText {
        QString mainText;
        QString extraText;
        bool secondary = false;
    };
    RowText rowText(int row) const;

    // A drop between rows (aboveRow) of the dragged projects: where they go and in what order.
    struct DropPlan {
        std::vector<VantryDatabase::Project> projects;
        qint64 position = 0;
    };
    std::optional<DropPlan> analyzeDrop(const QMimeData &data, int proposedRow, bool aboveRow) const;
    bool validateDrop(const QMimeData &data, int proposedRow, bool aboveRow) const;
    bool acceptDrop(const QMimeData &data, int row, bool aboveRow);
    // The drag data for the rows, in ascending row order.
    QMimeData *writeRows(QList<int> rows) const;

    // Chooses the membership of the selector's item at index (the personal projects without one).
    void membershipSelected(int index);
    void moveProjectsWithRulesToEndOfRuleList();
    // Opens the project editor for the row.
    void editClickedItem(int row);
    void doubleClick(int row) { editClickedItem(row); }
    using EditorPresenter = std::function<QWidget *(const VantryDatabase::Project &, const QRect &relativeTo)>;
    void setEditorPresenter(EditorPresenter presenter) { m_editorPresenter = std::move(presenter); }

protected:
    void loadView() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void rebuildMembershipSelector(const VantryDatabase::TeamMembershipsHolder &holder);
    void updateHint(const std::optional<VantryDatabase::TeamMembership> &membership);
    void updateProjectsHolder();
    void reloadTable();

    VantryDatabase::PotentiallyMutableDatabase *m_db;
    QPointer<QWidget> m_membershipSelectorContainer;
    QPointer<QComboBox> m_membershipSelector;
    QPointer<QLabel> m_membershipRuleOrderHintLabel;
    QPointer<QPushButton> m_demoteButton;
    QPointer<QTableView> m_tableView;
    ProjectRuleOrderTableModel *m_tableModel = nullptr;
    Rx::DisposeBag m_disposeBag;
    Rx::BehaviorRelay<std::optional<VantryDatabase::TeamMembership>> m_membership{std::nullopt};
    Rx::BehaviorRelay<std::shared_ptr<const VantryDatabase::ProjectsHolder>> m_projectsHolder{nullptr};
    Rx::BehaviorRelay<std::vector<VantryDatabase::Project>> m_projects{{}};
    std::vector<VantryDatabase::TeamMembership> m_selectorMemberships;
    // The selected projects, remembered across a change of the list.
    std::vector<VantryDatabase::Project> m_rememberedSelection;
    EditorPresenter m_editorPresenter;
};
