#pragma once

#include "Vantry/Preferences/PredicateHolder.h"

#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryUI/Views/PredicateRows.h"

#include "Platform/AppKit/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// Edits one predicate as a list of rules ("window title contains …") joined by "any" or "all".
// Each change the user makes is handed to the predicate holder at once. Rules whose text is still
// empty are not handed over: an empty "contains" would match every activity. A stored predicate
// that is no flat list of text rules is shown as not editable here and left untouched, with the
// reason in warningLabel.
class PredicateEditorViewController : public Platform::ViewController {
    Q_OBJECT
public:
    using Key = VantryDatabase::Predicate::Key;
    using Comparison = VantryDatabase::Predicate::Comparison;
    using Operator = VantryDatabase::Predicate::Operator;

    // One kind of row: the key it tests and the comparisons it offers.
    struct RowTemplate {
        Key key;
        QString title;
        QList<Comparison> comparisons;
    };
    using Row = VantryUI::PredicateRows::Row;

    // db may be null while no database is open.
    explicit PredicateEditorViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent = nullptr);
    ~PredicateEditorViewController() override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

    // Not owned. Setting a holder (the same one again too) reads its predicate and shows it.
    PredicateHolder *predicateHolder() const { return m_holder; }
    void setPredicateHolder(PredicateHolder *holder);

    // Shown below the editor while something needs the user's attention; hidden otherwise.
    // Owned by the editor until placed in another widget.
    QLabel *warningLabel() const { return m_warningLabel; }

    // Rebuilds the row kinds and the rows' choices from them.
    void refreshRowTemplates();
    const QList<RowTemplate> &rowTemplates() const { return m_templates; }
    int rowTemplatesRefreshCount() const { return m_refreshCount; }

    bool isEditable() const { return m_editable; }
    Operator compoundOperator() const { return m_operator; }
    const QList<Row> &rows() const { return m_rows; }

    // What the controls do; each hands the result to the holder when it changed the predicate.
    void setCompoundOperator(Operator op);
    void addRow();
    void setRow(int index, const Row &row);
    void removeRow(int index);

    // The predicate the rows make; nothing without a complete row.
    std::optional<VantryDatabase::StoredPredicate> composedPredicate() const;

protected:
    void loadView() override;

private:
    void load();
    void commit();
    void updateWarning();
    void rebuildRowWidgets();
    const RowTemplate *templateFor(Key key) const;

    VantryDatabase::PotentiallyMutableDatabase *m_db;
    PredicateHolder *m_holder = nullptr;
    QPointer<QLabel> m_warningLabel;
    QList<RowTemplate> m_templates;
    int m_refreshCount = 0;
    bool m_editable = true;
    Operator m_operator = Operator::Or;
    QList<Row> m_rows;
    std::optional<VantryDatabase::StoredPredicate> m_lastStored;

    QPointer<QComboBox> m_operatorPopUp;
    QPointer<QVBoxLayout> m_rowsLayout;
    QPointer<QPushButton> m_addButton;
    QList<QPointer<QWidget>> m_rowWidgets;
};
