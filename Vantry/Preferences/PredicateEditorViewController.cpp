/*
 * Turns a stored predicate into a list of editable rows and back again. load() fills m_operator
 * and m_rows from the holder, the editing methods change them, and commit() composes a new
 * predicate and hands it over only if it differs from m_lastStored. These members are the truth,
 * and the widgets are redrawn from them by rebuildRowWidgets(), so loading and editing also work
 * before the view exists. Typing updates a row at once but reaches the holder only with the next
 * commit, normally when the field finishes editing. When m_editable is false, the editing methods
 * and commit() leave the predicate alone.
 */
#include "Vantry/Preferences/PredicateEditorViewController.h"

#include "Platform/Foundation/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

using VantryDatabase::StoredPredicate;
using VantryUI::PredicateRows;

PredicateEditorViewController::PredicateEditorViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent)
    : Platform::ViewController(parent), m_db(db), m_warningLabel(new QLabel)
{
    m_warningLabel->setObjectName(QStringLiteral("predicateEditorWarningLabel"));
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setVisible(false);
    refreshRowTemplates();
    // refreshRowTemplates() has just counted itself; the reset makes the count cover only
    // refreshes after construction.
    m_refreshCount = 0;
}

PredicateEditorViewController::~PredicateEditorViewController()
{
    // Once placed in another widget, the label belongs to that parent and must not be deleted
    // here. If the parent has already deleted it, the QPointer is null.
    if (m_warningLabel && !m_warningLabel->parent())
        delete m_warningLabel.data();
}

void PredicateEditorViewController::setPredicateHolder(PredicateHolder *holder)
{
    // This is a plain pointer, so a holder must outlive its use here or be replaced first. Null is
    // allowed: load() then shows an empty, editable list.
    m_holder = holder;
    load();
}

void PredicateEditorViewController::refreshRowTemplates()
{
    // Exclusions see the samples the helper is about to record: the keys of the shared table that
    // a sample has.
    m_templates.clear();
    for (const PredicateRows::KeyChoice &choice : PredicateRows::keyChoices(PredicateRows::Use::Exclusions))
        m_templates.append({choice.key, choice.title, PredicateRows::textComparisons()});
    ++m_refreshCount;
    // The pop-ups hold copies of the titles and keys, so existing rows would go on offering the
    // old choices without this.
    rebuildRowWidgets();
}

// The result points into m_templates and is valid only until refreshRowTemplates() clears that
// list. It is null for a key that is not offered.
const PredicateEditorViewController::RowTemplate *PredicateEditorViewController::templateFor(Key key) const
{
    for (const RowTemplate &t : m_templates)
        if (t.key == key)
            return &t;
    return nullptr;
}

void PredicateEditorViewController::load()
{
    // Remembers what the holder has now, so that a commit() without a real change finds the two
    // equal and writes nothing.
    m_lastStored = m_holder ? m_holder->predicate() : std::nullopt;
    m_rows.clear();
    m_operator = Operator::Or;
    m_editable = true;
    if (m_lastStored) {
        if (const auto rules = PredicateRows::from(*m_lastStored, PredicateRows::Use::Exclusions)) {
            m_operator = rules->op;
            m_rows = rules->rows;
        } else {
            // A predicate that cannot be split into rows locks the editor, unless its JSON is
            // empty: there is nothing to lose then, and the user may start with no rows.
            m_editable = m_lastStored->json().isEmpty();
        }
    }
    rebuildRowWidgets();
    updateWarning();
}

std::optional<StoredPredicate> PredicateEditorViewController::composedPredicate() const
{
    PredicateRows rules;
    rules.op = m_operator;
    // Rows without text stay on screen but do not count: texts "mail" and "" compose to a
    // predicate with one rule.
    for (const Row &row : m_rows)
        if (!row.value.isEmpty())
            rules.rows.append(row);
    return rules.toStored();
}

void PredicateEditorViewController::commit()
{
    // Comes before the early returns because the warning must be current even when nothing is
    // stored.
    updateWarning();
    if (!m_editable)
        return;
    const auto composed = composedPredicate();
    // A field can finish editing without any change to the predicate, and the holder is not
    // bothered with that.
    if (composed == m_lastStored)
        return;
    // Set before the holder is called, so a commit() reached from inside setPredicate() compares
    // equal and stops.
    m_lastStored = composed;
    if (m_holder)
        m_holder->setPredicate(composed);
}

void PredicateEditorViewController::setCompoundOperator(Operator op)
{
    if (!m_editable || (op != Operator::And && op != Operator::Or) || op == m_operator)
        return;
    m_operator = op;
    // The pop-up exists only after loadView(). Its index has to follow when the operator was set
    // by a call and not by the user.
    if (m_operatorPopUp) {
        const QSignalBlocker blocker(m_operatorPopUp);
        m_operatorPopUp->setCurrentIndex(m_operatorPopUp->findData(int(op)));
    }
    commit();
}

void PredicateEditorViewController::addRow()
{
    if (!m_editable)
        return;
    // There is no commit() here, since composedPredicate() would leave out a row without text
    // anyway.
    m_rows.append(Row{});
    rebuildRowWidgets();
    updateWarning();
}

void PredicateEditorViewController::setRow(int index, const Row &row)
{
    if (!m_editable || index < 0 || index >= m_rows.size())
        return;
    // Refuses a key that has no template, or a comparison that the key's template does not offer,
    // so the pop-ups can show each accepted row.
    const RowTemplate *t = templateFor(row.key);
    if (!t || !t->comparisons.contains(row.comparison))
        return;
    // Compared before the row is overwritten. A new key can bring other comparisons, so its
    // pop-ups have to be rebuilt.
    const bool structural = m_rows[index].key != row.key || m_rows[index].comparison != row.comparison;
    m_rows[index] = row;
    if (structural)
        rebuildRowWidgets();
    commit();
}

void PredicateEditorViewController::removeRow(int index)
{
    if (!m_editable || index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    // The row widgets remember their index. After row 0 of three is removed, the old row 2 is row
    // 1, and its controls would act on the wrong index without a rebuild.
    rebuildRowWidgets();
    commit();
}

void PredicateEditorViewController::updateWarning()
{
    if (!m_warningLabel)
        return;
    QString warning;
    if (!m_editable) {
        warning = VTR("These rules were made in a form this window cannot show. They still apply.",
                      "Predicate Editor: Warning when the stored rules cannot be edited here.");
    } else {
        // Only the first faulty pattern is reported. Rows with empty text are skipped because they
        // are not stored.
        for (const Row &row : m_rows) {
            if (row.comparison != Comparison::Matches || row.value.isEmpty())
                continue;
            if (!QRegularExpression(row.value).isValid()) {
                warning = VTRF("The pattern “%@” is not a valid regular expression and matches nothing.",
                               "Predicate Editor: Warning when a rule's pattern does not compile.", row.value);
                break;
            }
        }
    }
    m_warningLabel->setText(warning);
    m_warningLabel->setVisible(!warning.isEmpty());
}

void PredicateEditorViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("predicateEditor"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    m_operatorPopUp = new QComboBox(view);
    m_operatorPopUp->setObjectName(QStringLiteral("operatorPopUp"));
    m_operatorPopUp->setAccessibleName(
        VTR("Exclude activities that match", "Predicate Editor: Accessibility title of the any-or-all pop-up."));
    m_operatorPopUp->addItem(VTR("any", "Predicate Editor: Pop-up item: a match of any rule counts."), int(Operator::Or));
    m_operatorPopUp->addItem(VTR("all", "Predicate Editor: Pop-up item: only a match of all rules counts."), int(Operator::And));
    // activated comes only from the user's choice, not from setCurrentIndex(), so updating the
    // pop-up in code does not lead back here.
    connect(m_operatorPopUp, &QComboBox::activated, this,
            [this](int index) { setCompoundOperator(Operator(m_operatorPopUp->itemData(index).toInt())); });
    header->addWidget(new QLabel(VTR("Exclude activities that match", "Predicate Editor: Text before the any-or-all pop-up."), view));
    header->addWidget(m_operatorPopUp);
    header->addWidget(new QLabel(VTR("of these rules:", "Predicate Editor: Text after the any-or-all pop-up."), view));
    header->addStretch();
    layout->addLayout(header);

    m_rowsLayout = new QVBoxLayout;
    layout->addLayout(m_rowsLayout);

    m_addButton = new QPushButton(VTR("Add Rule", "Predicate Editor: Title of the button that adds a rule."), view);
    m_addButton->setObjectName(QStringLiteral("addRuleButton"));
    connect(m_addButton, &QPushButton::clicked, this, &PredicateEditorViewController::addRow);
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_addButton);
    footer->addStretch();
    layout->addLayout(footer);
    setView(view);
    // Rows may have been loaded before there was a view. This must come last: rebuildRowWidgets()
    // takes m_rowsLayout as the sign that the operator pop-up and the add button exist too.
    rebuildRowWidgets();
}

void PredicateEditorViewController::rebuildRowWidgets()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_rowWidgets))
        if (widget) {
            // Deletion waits for the event loop, so the old row is hidden now to keep it from
            // showing beside its replacement.
            widget->hide();
            // Rows are rebuilt from their own buttons' signals.
            widget->deleteLater();
        }
    m_rowWidgets.clear();
    if (!m_rowsLayout)
        return;
    {
        const QSignalBlocker blocker(m_operatorPopUp);
        m_operatorPopUp->setCurrentIndex(m_operatorPopUp->findData(int(m_operator)));
        m_operatorPopUp->setEnabled(m_editable);
    }
    m_addButton->setEnabled(m_editable);

    for (int i = 0; i < m_rows.size(); ++i) {
        const Row row = m_rows.at(i);
        auto *widget = new QWidget;
        widget->setObjectName(QStringLiteral("rule%1").arg(i));
        widget->setEnabled(m_editable);
        auto *line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);

        auto *keyPopUp = new QComboBox(widget);
        keyPopUp->setObjectName(QStringLiteral("keyPopUp"));
        // Rows are numbered from one for the reader, so index 0 is announced as rule 1.
        keyPopUp->setAccessibleName(VTR("Rule %@: what to test", "Predicate Editor: Accessibility title of a rule's key choice.")
                                        .replace(QStringLiteral("%@"), QString::number(i + 1)));
        for (const RowTemplate &t : std::as_const(m_templates))
            keyPopUp->addItem(t.title, int(t.key));
        // For a key without a template findData() gives -1, which leaves the pop-up without a
        // selection.
        keyPopUp->setCurrentIndex(keyPopUp->findData(int(row.key)));

        auto *comparisonPopUp = new QComboBox(widget);
        comparisonPopUp->setObjectName(QStringLiteral("comparisonPopUp"));
        comparisonPopUp->setAccessibleName(VTR("Rule %@: comparison", "Predicate Editor: Accessibility title of a rule's comparison.")
                                               .replace(QStringLiteral("%@"), QString::number(i + 1)));
        if (const RowTemplate *t = templateFor(row.key))
            for (Comparison c : t->comparisons)
                comparisonPopUp->addItem(PredicateRows::comparisonTitle(c), int(c));
        comparisonPopUp->setCurrentIndex(comparisonPopUp->findData(int(row.comparison)));

        auto *valueField = new QLineEdit(row.value, widget);
        valueField->setObjectName(QStringLiteral("valueField"));
        valueField->setAccessibleName(VTR("Rule %@: text", "Predicate Editor: Accessibility title of a rule's text.")
                                          .replace(QStringLiteral("%@"), QString::number(i + 1)));
        valueField->setMinimumWidth(PredicateRows::valueFieldMinimumWidth(valueField->fontMetrics()));
        auto *remove = new QPushButton(QStringLiteral("−"), widget);
        remove->setObjectName(QStringLiteral("removeRuleButton"));
        remove->setAccessibleName(VTR("Remove Rule", "Predicate Editor: Accessibility title of the button that removes a rule."));

        connect(keyPopUp, &QComboBox::activated, this, [this, i, keyPopUp] {
            // A replaced widget lives on until its deferred deletion, so its index may lie past
            // the end of a list that has since become shorter.
            if (i >= m_rows.size())
                return;
            Row changed = m_rows.at(i);
            changed.key = Key(keyPopUp->currentData().toInt());
            const RowTemplate *t = templateFor(changed.key);
            // setRow() would refuse a comparison that the new key does not offer, so the first one
            // offered takes its place.
            if (t && !t->comparisons.contains(changed.comparison) && !t->comparisons.isEmpty())
                changed.comparison = t->comparisons.first();
            setRow(i, changed);
        });
        connect(comparisonPopUp, &QComboBox::activated, this, [this, i, comparisonPopUp] {
            if (i >= m_rows.size())
                return;
            Row changed = m_rows.at(i);
            changed.comparison = Comparison(comparisonPopUp->currentData().toInt());
            setRow(i, changed);
        });
        // Keeps m_rows in step with each keystroke, so a rebuild does not lose the text, and
        // updates the pattern warning while the user types. Storing waits for a commit().
        connect(valueField, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < m_rows.size())
                m_rows[i].value = text;
            updateWarning();
        });
        connect(valueField, &QLineEdit::editingFinished, this, [this] { commit(); });
        connect(remove, &QPushButton::clicked, this, [this, i] { removeRow(i); });

        line->addWidget(keyPopUp);
        line->addWidget(comparisonPopUp);
        line->addWidget(valueField, 1);
        line->addWidget(remove);
        m_rowsLayout->addWidget(widget);
        m_rowWidgets.append(widget);
    }
}
