#pragma once

#include "Frameworks/VantryUI/Views/PredicateRows.h"

#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Entities/Filter.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Platform/AppKit/ViewController.h"

#include <QPointer>
#include <QRect>

#include <variant>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {

// The editor of one project (title, colour, parent, productivity, billing, archived and its
// rule) or one filter (title and its condition), shown beside the row it belongs to. Saving
// writes everything in one mutation, so one undo takes the whole edit back; a failure is
// presented and the editor stays open with what the user typed.
class GroupingEditorController : public Platform::ViewController {
    Q_OBJECT
public:
    using Entity = std::variant<VantryDatabase::Project, VantryDatabase::Filter>;

    // Key of a project's billing status in its property bag; absent means the default.
    static inline const QString billingStatusKey = QStringLiteral("billingStatus");
    static inline const char *const sourceFile = "Frameworks/VantryUI/GroupingEditorController";

    GroupingEditorController(VantryDatabase::PotentiallyMutableDatabase *db, Entity entity, bool forCreating, QObject *parent = nullptr);
    ~GroupingEditorController() override;

    // Open the editor beside rect of view; answer its window (none without a database).
    static QWidget *edit(const VantryDatabase::Project &project, bool forCreating, VantryDatabase::PotentiallyMutableDatabase *db,
                         const QRect &relativeTo, QWidget *view);
    static QWidget *edit(const VantryDatabase::Filter &filter, VantryDatabase::PotentiallyMutableDatabase *db, const QRect &relativeTo,
                         QWidget *view);

    bool isProject() const { return std::holds_alternative<VantryDatabase::Project>(m_entity); }
    bool isForCreating() const { return m_forCreating; }
    const Entity &entity() const { return m_entity; }

    // The controls (present once the view has loaded; the project's only for a project).
    QLineEdit *titleField() const { return m_title; }
    QComboBox *colorPicker() const { return m_color; }
    QComboBox *parentPicker() const { return m_parent; }
    QDoubleSpinBox *productivityField() const { return m_productivity; }
    QComboBox *billingPicker() const { return m_billing; }
    QCheckBox *archivedCheckbox() const { return m_archived; }
    QComboBox *operatorPicker() const { return m_operator; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *saveButton() const { return m_save; }

    // The rule as the rows show it; rulesEditable is false for a rule of another form, which
    // the editor keeps unchanged.
    const PredicateRows &rules() const { return m_rules; }
    bool rulesEditable() const { return m_rulesEditable; }
    void addRuleRow();
    void setRuleRow(int index, const PredicateRows::Row &row);
    void removeRuleRow(int index);
    void setRuleOperator(PredicateRows::Operator op);
    QList<QLineEdit *> ruleValueFields() const;

    // Writes the edit; answers whether it was written. A refused edit shows why in errorLabel.
    bool save();
    // Closes without writing. An editor opened for a project just created removes that project,
    // as does closing its window any other way: nothing of a cancelled creation stays behind.
    void cancel();

Q_SIGNALS:
    void finished(bool saved);

protected:
    void loadView() override;
    void viewDidDisappear() override;

private:
    void discardCreatedProject();
    QString validationError() const;
    void rebuildRuleRows();
    void showError(const QString &message);
    void fillParents();
    void closeWindow();

    VantryDatabase::PotentiallyMutableDatabase *m_db;
    Entity m_entity;
    bool m_forCreating;
    PredicateRows m_rules;
    bool m_rulesEditable = true;
    // Saved or cancelled: closing the window then changes nothing more.
    bool m_finished = false;

    QPointer<QLineEdit> m_title;
    QPointer<QComboBox> m_color;
    QPointer<QComboBox> m_parent;
    QPointer<QDoubleSpinBox> m_productivity;
    QPointer<QComboBox> m_billing;
    QPointer<QCheckBox> m_archived;
    QPointer<QComboBox> m_operator;
    QPointer<QVBoxLayout> m_rowsLayout;
    QPointer<QLabel> m_error;
    QPointer<QPushButton> m_save;
    QList<QPointer<QWidget>> m_rowWidgets;
    QList<QPointer<QLineEdit>> m_valueFields;
};

} // namespace VantryUI
