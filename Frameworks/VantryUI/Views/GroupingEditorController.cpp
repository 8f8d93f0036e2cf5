/*
 * Edits the properties and matching rules of one project or filter in a popover window and writes
 * them back in a single mutation. The constructor turns the stored predicate into rule rows,
 * loadView builds the fields, and the rule controls write each change straight into m_rules, while
 * the other fields are read when save() runs. save(), cancel() and a window closed from outside
 * all meet at m_finished, which makes sure that one outcome is reported. For a project that was
 * inserted just before editing, every way out except a successful save takes the insertion back.
 */
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"

#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Views/Appearance.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"
#include "Platform/Foundation/Localization.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>

namespace VantryUI {

using VantryDatabase::Filter;
using VantryDatabase::Identifier;
using VantryDatabase::Project;

namespace {

// A pixmap starts with undefined contents, so it is cleared first to keep the corners around the
// circle transparent. The circle of 12 in a square of 14 leaves one pixel on each side for the
// smoothed outline.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Appearance::colors.separator());
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
}

} // namespace

GroupingEditorController::GroupingEditorController(VantryDatabase::PotentiallyMutableDatabase *db, Entity entity, bool forCreating,
                                                   QObject *parent)
    : Platform::ViewController(parent), m_db(db), m_entity(std::move(entity)), m_forCreating(forCreating)
{
    // A predicate that cannot be expressed as rows leaves m_rules at its default and turns editing
    // off; save() then keeps the stored predicate instead of overwriting it with those default
    // rules. An entity without a predicate starts with the default rules and stays editable.
    const auto &stored = isProject() ? std::get<Project>(m_entity).predicate : std::get<Filter>(m_entity).predicate;
    if (stored) {
        if (const auto rows = PredicateRows::from(*stored))
            m_rules = *rows;
        else
            m_rulesEditable = false;
    }
}

GroupingEditorController::~GroupingEditorController() = default;

// With forCreating the project must already be in the database: save() updates its row, and
// cancelling removes it. Answers null, without making an editor, when there is no database to
// write to.
QWidget *GroupingEditorController::edit(const Project &project, bool forCreating, VantryDatabase::PotentiallyMutableDatabase *db,
                                        const QRect &relativeTo, QWidget *view)
{
    if (!db)
        return nullptr;
    auto *editor = new GroupingEditorController(db, project, forCreating);
    return PopoverSubstituteWindow::presentBeside(editor, relativeTo, view, PopoverEdge::maxX);
}

QWidget *GroupingEditorController::edit(const Filter &filter, VantryDatabase::PotentiallyMutableDatabase *db, const QRect &relativeTo,
                                        QWidget *view)
{
    if (!db)
        return nullptr;
    // A filter is edited as an existing one, so cancelling leaves the database untouched.
    auto *editor = new GroupingEditorController(db, filter, false);
    return PopoverSubstituteWindow::presentBeside(editor, relativeTo, view, PopoverEdge::maxX);
}

void GroupingEditorController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("groupingEditor"));
    view->setAccessibleName(isProject() ? VTR("Edit Project", "Grouping Editor: Accessibility title of the project editor.")
                                        : VTR("Edit Filter", "Grouping Editor: Accessibility title of the filter editor."));
    view->setMinimumWidth(Appearance::size.popoverWidth + 100);
    auto *layout = new QVBoxLayout(view);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_title = new QLineEdit(view);
    m_title->setObjectName(QStringLiteral("groupingEditorTitle"));
    m_title->setAccessibleName(VTR("Name", "Grouping Editor: Label of the name field."));
    form->addRow(VTR("Name:", "Grouping Editor: Label of the name field."), m_title);

    if (isProject()) {
        const Project &project = std::get<Project>(m_entity);
        m_title->setText(project.title);

        m_color = new QComboBox(view);
        m_color->setObjectName(QStringLiteral("groupingEditorColor"));
        m_color->setAccessibleName(VTR("Colour", "Grouping Editor: Label of the colour choice."));
        QStringList colors = Appearance::projectColors();
        // A colour outside the standard choices is put in front, so that saving without touching
        // the field keeps it. The comparison ignores case: a stored "#a1b2c3" adds nothing if
        // "#A1B2C3" is in the list.
        if (!project.color.isEmpty() && !colors.contains(project.color, Qt::CaseInsensitive))
            colors.prepend(project.color);
        for (const QString &color : colors)
            m_color->addItem(swatch(QColor(color)), color, color);
        // MatchFixedString ignores case like the check above. A project without a colour is not
        // found, and the -1 becomes index 0, the first choice.
        m_color->setCurrentIndex(std::max(0, m_color->findData(project.color, Qt::UserRole, Qt::MatchFixedString)));
        form->addRow(VTR("Colour:", "Grouping Editor: Label of the colour choice."), m_color);

        m_parent = new QComboBox(view);
        m_parent->setObjectName(QStringLiteral("groupingEditorParent"));
        m_parent->setAccessibleName(VTR("Parent project", "Grouping Editor: Label of the parent project choice."));
        fillParents();
        form->addRow(VTR("Parent:", "Grouping Editor: Label of the parent project choice."), m_parent);

        m_productivity = new QDoubleSpinBox(view);
        m_productivity->setObjectName(QStringLiteral("groupingEditorProductivity"));
        m_productivity->setAccessibleName(VTR("Productivity", "Grouping Editor: Label of the productivity field."));
        // The range has to be set before the value: a spin box starts out with a minimum of 0 and
        // would turn a score of -0.5 into 0.
        m_productivity->setRange(-1.0, 1.0);
        m_productivity->setSingleStep(0.25);
        m_productivity->setDecimals(2);
        m_productivity->setValue(project.productivityScore);
        m_productivity->setToolTip(VTR("From −1 (distracting) to 1 (productive).", "Grouping Editor: Tool tip of the productivity field."));
        form->addRow(VTR("Productivity:", "Grouping Editor: Label of the productivity field."), m_productivity);

        m_billing = new QComboBox(view);
        m_billing->setObjectName(QStringLiteral("groupingEditorBilling"));
        m_billing->setAccessibleName(VTR("Billing", "Grouping Editor: Label of the billing choice."));
        // The empty string stands for "no status stored"; save() removes the key from the property
        // bag when it reads this choice.
        m_billing->addItem(VTR("Default", "Grouping Editor: Billing choice: use the default status."), QString());
        m_billing->addItem(VTR("Not billable", "Grouping Editor: Billing choice."),
                           VantryDatabase::BillingStatus(VantryDatabase::ConcreteBillingStatus::NotBillable).rawValue());
        m_billing->addItem(VTR("Billable", "Grouping Editor: Billing choice."),
                           VantryDatabase::BillingStatus(VantryDatabase::ConcreteBillingStatus::Billable).rawValue());
        // A missing key and a value that matches none of the choices both end at index 0, Default.
        const int billing = m_billing->findData(project.propertyBag.value(billingStatusKey).toString());
        m_billing->setCurrentIndex(std::max(0, billing));
        form->addRow(VTR("Billing:", "Grouping Editor: Label of the billing choice."), m_billing);

        m_archived = new QCheckBox(VTR("Archived", "Grouping Editor: Checkbox to archive the project."), view);
        m_archived->setObjectName(QStringLiteral("groupingEditorArchived"));
        m_archived->setChecked(project.isArchived);
        form->addRow(QString(), m_archived);
    } else {
        m_title->setText(std::get<Filter>(m_entity).title);
    }

    auto *rulesHeader = new QHBoxLayout;
    auto *rulesLabel = new QLabel(isProject()
                                      ? VTR("Assign activities that match", "Grouping Editor: Start of the rule sentence of a project.")
                                      : VTR("Show activities that match", "Grouping Editor: Start of the condition sentence of a filter."),
                                  view);
    rulesHeader->addWidget(rulesLabel);
    m_operator = new QComboBox(view);
    m_operator->setObjectName(QStringLiteral("groupingEditorOperator"));
    m_operator->setAccessibleName(VTR("Match", "Grouping Editor: Accessibility title of the any/all choice."));
    m_operator->addItem(VTR("any", "Grouping Editor: Rules pop-up item: a match of any rule counts."), int(PredicateRows::Operator::Or));
    m_operator->addItem(VTR("all", "Grouping Editor: Rules pop-up item: only a match of all rules counts."),
                        int(PredicateRows::Operator::And));
    // The index follows the order of the two addItem calls above, any at 0 and all at 1.
    // setRuleOperator relies on the same order.
    m_operator->setCurrentIndex(m_rules.op == PredicateRows::Operator::And ? 1 : 0);
    // activated is sent for a choice by the user, not for setCurrentIndex, so setting the index
    // from code does not write back into m_rules.
    connect(m_operator, &QComboBox::activated, this,
            [this](int index) { m_rules.op = PredicateRows::Operator(m_operator->itemData(index).toInt()); });
    rulesHeader->addWidget(m_operator);
    rulesHeader->addWidget(new QLabel(VTR("of these rules:", "Grouping Editor: End of the rule sentence."), view));
    rulesHeader->addStretch(1);
    layout->addLayout(rulesHeader);

    // The rows have a layout of their own, so that rebuildRuleRows can append to it and they still
    // appear between the header and the Add Rule button.
    m_rowsLayout = new QVBoxLayout;
    layout->addLayout(m_rowsLayout);
    auto *addRule = new QPushButton(VTR("Add Rule", "Grouping Editor: Button that adds a rule row."), view);
    addRule->setObjectName(QStringLiteral("groupingEditorAddRule"));
    connect(addRule, &QPushButton::clicked, this, &GroupingEditorController::addRuleRow);
    layout->addWidget(addRule, 0, Qt::AlignLeft);
    // The name and the other properties stay editable; just the rule controls are locked, matching
    // save(), which leaves the predicate alone in this case.
    if (!m_rulesEditable) {
        auto *note = new QLabel(VTR("This rule was made elsewhere and cannot be changed here; it is kept as it is.",
                                    "Grouping Editor: Note under a rule of another form."),
                                view);
        note->setWordWrap(true);
        layout->addWidget(note);
        m_operator->setEnabled(false);
        addRule->setEnabled(false);
    }

    m_error = new QLabel(view);
    m_error->setObjectName(QStringLiteral("groupingEditorError"));
    m_error->setWordWrap(true);
    m_error->setVisible(false);
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(VTR("Cancel", "Grouping Editor: Cancel button."), view);
    cancelButton->setObjectName(QStringLiteral("groupingEditorCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &GroupingEditorController::cancel);
    buttons->addWidget(cancelButton);
    m_save = new QPushButton(m_forCreating ? VTR("Create", "Grouping Editor: Button that saves a new project.")
                                           : VTR("Save", "Grouping Editor: Button that saves the changes."),
                             view);
    m_save->setObjectName(QStringLiteral("groupingEditorSave"));
    m_save->setDefault(true);
    m_save->setAutoDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_title, &QLineEdit::returnPressed, this, [this] { save(); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // The shortcut belongs to the view and its children, so Escape cancels whichever field of the
    // editor has the focus.
    auto *cancelKey = new QAction(view);
    cancelKey->setShortcut(QKeySequence::Cancel);
    cancelKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(cancelKey, &QAction::triggered, this, &GroupingEditorController::cancel);
    view->addAction(cancelKey);

    // The view must be set before the rows are built, since rebuildRuleRows takes view() as their
    // parent.
    setView(view);
    rebuildRuleRows();
    m_title->selectAll();
    m_title->setFocus();
}

// Fills the parent choice with the project tree, flattened depth first and indented by level, then
// selects the present parent. Each item carries the project's raw id as its data, and save() reads
// the new parent from there.
void GroupingEditorController::fillParents()
{
    const Project &project = std::get<Project>(m_entity);
    // An invalid QVariant marks the top level; save() tests isValid() and stores no parent for it.
    m_parent->addItem(VTR("None (top level)", "Grouping Editor: Parent choice for a top-level project."), QVariant());
    if (!m_db)
        return;
    std::vector<Project> all;
    try {
        all = Project::fetchAll(*m_db);
    } catch (...) {
        // Without the list the project keeps its parent.
    }
    // Groups the projects by their parent's id, with the top-level ones under nullopt. Projects of
    // another membership are left out, so they cannot be chosen as a parent.
    std::map<std::optional<qint64>, std::vector<const Project *>> children;
    for (const Project &candidate : all)
        if (candidate.membershipID == project.membershipID)
            children[candidate.parentID ? std::optional(candidate.parentID->rawValue) : std::nullopt].push_back(&candidate);
    for (auto &[parent, list] : children)
        std::sort(list.begin(), list.end(), [](const Project *a, const Project *b) { return a->listPosition < b->listPosition; });
    // The project itself and everything below it cannot become its parent.
    std::function<void(std::optional<qint64>, int)> add = [&](std::optional<qint64> parent, int depth) {
        // Looking up a project without children adds an empty list to the map in the middle of the
        // outer loops. That is allowed because std::map keeps references to its other elements
        // valid on insertion.
        for (const Project *candidate : children[parent]) {
            // Skipping the project also skips the recursion into it, which is what removes its
            // descendants. With A above B above C and B being edited, the choices are the top
            // level and A.
            if (candidate->id == project.id)
                continue;
            // Three spaces per level: a project two levels down is indented by six.
            m_parent->addItem(QString(depth * 3, u' ') + candidate->title, candidate->id.rawValue);
            add(candidate->id.rawValue, depth + 1);
        }
    };
    add(std::nullopt, 0);
    int current = 0;
    if (project.parentID) {
        current = m_parent->findData(project.parentID->rawValue);
        // The parent may be missing from the list, for instance when fetching failed above. An
        // extra item that carries its id is added, so that saving does not silently move the
        // project to the top level.
        if (current < 0) {
            m_parent->addItem(VTR("(Unknown)", "Grouping Editor: Parent choice for a parent that no longer exists."),
                              project.parentID->rawValue);
            current = m_parent->count() - 1;
        }
    }
    m_parent->setCurrentIndex(current);
}

// Throws away the row widgets and makes new ones from m_rules. It has to run after each insertion
// or removal, because a row's handlers hold its index. Position i means the same rule in
// m_rules.rows, m_rowWidgets and m_valueFields.
void GroupingEditorController::rebuildRuleRows()
{
    // Before loadView there is no place for rows. Changes made to m_rules by then are not lost,
    // since loadView calls this method at its end.
    if (!m_rowsLayout)
        return;
    for (const QPointer<QWidget> &row : std::as_const(m_rowWidgets))
        if (row) {
            // The call may come from the clicked signal of a button inside this very row, so
            // deleting the row at once would destroy the sender while it is still emitting. Hiding
            // it makes it vanish immediately, and deleteLater frees it once control is back in the
            // event loop.
            row->hide();
            row->deleteLater();
        }
    m_rowWidgets.clear();
    m_valueFields.clear();
    QWidget *parent = view();
    for (int i = 0; i < m_rules.rows.size(); ++i) {
        const PredicateRows::Row &rule = m_rules.rows.at(i);
        auto *row = new QWidget(parent);
        row->setObjectName(QStringLiteral("groupingEditorRule"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *key = new QComboBox(row);
        key->setAccessibleName(VTR("Rule %@: what to test", "Grouping Editor: Accessibility title of a rule's key choice.")
                                   .replace(QStringLiteral("%@"), QString::number(i + 1)));
        for (const auto &choice : PredicateRows::keyChoices())
            key->addItem(choice.title, int(choice.key));
        key->setCurrentIndex(std::max(0, key->findData(int(rule.key))));
        auto *comparison = new QComboBox(row);
        comparison->setAccessibleName(VTR("Rule %@: comparison", "Grouping Editor: Accessibility title of a rule's comparison.")
                                          .replace(QStringLiteral("%@"), QString::number(i + 1)));
        for (const auto c : PredicateRows::textComparisons())
            comparison->addItem(PredicateRows::comparisonTitle(c), int(c));
        comparison->setCurrentIndex(std::max(0, comparison->findData(int(rule.comparison))));
        auto *value = new QLineEdit(rule.value, row);
        value->setObjectName(QStringLiteral("groupingEditorRuleValue"));
        value->setMinimumWidth(PredicateRows::valueFieldMinimumWidth(value->fontMetrics()));
        value->setAccessibleName(VTR("Rule %@: text", "Grouping Editor: Accessibility title of a rule's text.")
                                     .replace(QStringLiteral("%@"), QString::number(i + 1)));
        auto *remove = new QPushButton(QStringLiteral("−"), row);
        remove->setAccessibleName(VTR("Remove rule %@", "Grouping Editor: Accessibility title of a rule's remove button.")
                                      .replace(QStringLiteral("%@"), QString::number(i + 1)));
        // Rows of a rule that is locked are still built the same way, with their controls
        // disabled.
        const bool editable = m_rulesEditable;
        for (QWidget *control : {static_cast<QWidget *>(key), static_cast<QWidget *>(comparison), static_cast<QWidget *>(value),
                                 static_cast<QWidget *>(remove)})
            control->setEnabled(editable);
        // The index is captured by value. The bounds check covers a replaced row that still waits
        // for its deletion and may signal after m_rules has become shorter.
        connect(key, &QComboBox::activated, this, [this, i, key](int index) {
            if (i < m_rules.rows.size())
                m_rules.rows[i].key = PredicateRows::Key(key->itemData(index).toInt());
        });
        connect(comparison, &QComboBox::activated, this, [this, i, comparison](int index) {
            if (i < m_rules.rows.size())
                m_rules.rows[i].comparison = PredicateRows::Comparison(comparison->itemData(index).toInt());
        });
        // textEdited reports typing by the user and not setText, so m_rules follows each keystroke
        // and save() needs no pass over the fields.
        connect(value, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < m_rules.rows.size())
                m_rules.rows[i].value = text;
        });
        connect(value, &QLineEdit::returnPressed, this, [this] { save(); });
        // This removal rebuilds the rows while the button is still emitting, the case for which
        // the old rows are freed with deleteLater.
        connect(remove, &QPushButton::clicked, this, [this, i] { removeRuleRow(i); });
        layout->addWidget(key);
        layout->addWidget(comparison);
        layout->addWidget(value, 1);
        layout->addWidget(remove);
        m_rowsLayout->addWidget(row);
        m_rowWidgets.append(row);
        m_valueFields.append(value);
    }
}

void GroupingEditorController::addRuleRow()
{
    if (!m_rulesEditable)
        return;
    m_rules.rows.append(PredicateRows::Row());
    rebuildRuleRows();
    // The new rule was appended last, so its field is the last one; before the view is loaded the
    // list is empty and there is nothing to focus.
    if (!m_valueFields.isEmpty() && m_valueFields.back())
        m_valueFields.back()->setFocus();
}

// Replaces a whole rule from code. An index out of range is ignored, as is the call itself when
// the rules are locked.
void GroupingEditorController::setRuleRow(int index, const PredicateRows::Row &row)
{
    if (!m_rulesEditable || index < 0 || index >= m_rules.rows.size())
        return;
    m_rules.rows[index] = row;
    rebuildRuleRows();
}

void GroupingEditorController::removeRuleRow(int index)
{
    if (!m_rulesEditable || index < 0 || index >= m_rules.rows.size())
        return;
    // Later rules move up by one: after removing index 1 of three, the former index 2 becomes 1.
    // The rebuild gives its handlers the new index; with the old one they would miss the rule.
    m_rules.rows.removeAt(index);
    rebuildRuleRows();
}

void GroupingEditorController::setRuleOperator(PredicateRows::Operator op)
{
    // The model is set directly because changing the combo box from code does not trigger the
    // handler that would set it. This also works before the view exists, as loadView reads
    // m_rules.op.
    m_rules.op = op;
    if (m_operator)
        m_operator->setCurrentIndex(op == PredicateRows::Operator::And ? 1 : 0);
}

// Fields whose widget has been destroyed are left out. Fields of replaced rows do not appear
// either, although they may still await deletion, because rebuildRuleRows clears the list first.
QList<QLineEdit *> GroupingEditorController::ruleValueFields() const
{
    QList<QLineEdit *> fields;
    for (const QPointer<QLineEdit> &field : m_valueFields)
        if (field)
            fields.append(field);
    return fields;
}

// An empty answer means that saving may go on. The name is checked before the rules, the same
// order in which save() picks the field to focus. Before the view is loaded the name check is
// skipped, which is why save() loads the view first.
QString GroupingEditorController::validationError() const
{
    if (m_title && m_title->text().trimmed().isEmpty())
        return isProject() ? VTR("Please give the project a name.", "Grouping Editor: Error: Project without a name.")
                           : VTR("Please give the filter a name.", "Grouping Editor: Error: Filter without a name.");
    // Locked rules are not checked, as they will not be written and the user could not correct
    // them here.
    if (m_rulesEditable && m_rules.firstIncompleteRow() >= 0)
        return VTR("Every rule needs a text to compare with; fill it in or remove the rule.",
                   "Grouping Editor: Error: A rule without text, which would match every activity.");
    return QString();
}

// An empty message clears the text and hides the label, so the same method also takes an earlier
// error away.
void GroupingEditorController::showError(const QString &message)
{
    if (!m_error)
        return;
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    QPalette palette = m_error->palette();
    // In Qt a factor below 100 makes darker() return a lighter colour, so 80 gives a paler red on
    // a dark background and 120 a deeper one on a light background.
    palette.setColor(QPalette::WindowText, QColor(Qt::red).darker(Appearance::isDark() ? 80 : 120));
    m_error->setPalette(palette);
}

// Validates, then writes everything in one mutation, and finishes and closes only if that
// succeeded. On false the editor stays open with what the user entered.
bool GroupingEditorController::save()
{
    // Everything below reads the widgets, so a save called from code before the editor was shown
    // needs them built first.
    loadViewIfNeeded();
    if (const QString error = validationError(); !error.isEmpty()) {
        showError(error);
        // Moves the focus to the field that the message is about: the name if it is blank,
        // otherwise the first rule without text.
        const int incomplete = m_rules.firstIncompleteRow();
        if (m_title->text().trimmed().isEmpty())
            m_title->setFocus();
        else if (incomplete >= 0 && incomplete < m_valueFields.size() && m_valueFields.at(incomplete))
            m_valueFields.at(incomplete)->setFocus();
        return false;
    }
    if (!m_db)
        return false;
    showError(QString());
    const QString title = m_title->text().trimmed();
    // The flag and the predicate are taken before the mutation and used by both branches. An
    // uneditable rule still yields a value from the default rows here, so the flag has to guard
    // each use of it.
    const bool rulesEditable = m_rulesEditable;
    const std::optional<VantryDatabase::StoredPredicate> predicate = m_rules.toStored();
    bool ok = false;
    if (isProject()) {
        // A copy that collects the values from the fields. Inside the mutation these are carried
        // over one by one to the freshly fetched row, and its other properties stay as stored.
        Project edited = std::get<Project>(m_entity);
        edited.title = title;
        edited.color = m_color->currentData().toString();
        edited.parentID = m_parent->currentData().isValid() ? std::optional(Identifier<Project>(m_parent->currentData().toLongLong()))
                                                            : std::nullopt;
        edited.productivityScore = m_productivity->value();
        edited.isArchived = m_archived->isChecked();
        const QString billing = m_billing->currentData().toString();
        ok = m_db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            // The permission is required first, so a refusal by exception leaves before anything
            // is changed.
            m.requirePermission(edited.membershipID, VantryDatabase::TeamMembership::Permission::EditProjects);
            // Start from the stored row, so that what changed elsewhere meanwhile is kept.
            auto stored = Project::fetch(m.database(), edited.id);
            if (!stored)
                throw VantryDatabase::DatabaseError(
                    VantryDatabase::DatabaseError::Kind::NotFound,
                    VTR("The project no longer exists.", "Grouping Editor: Error: The edited project was deleted."));
            Project updated = *stored;
            updated.title = edited.title;
            updated.color = edited.color;
            updated.parentID = edited.parentID;
            updated.productivityScore = edited.productivityScore;
            updated.isArchived = edited.isArchived;
            // Removing the key, rather than storing an empty string, returns the project to the
            // default status.
            if (billing.isEmpty())
                updated.propertyBag.remove(billingStatusKey);
            else
                updated.propertyBag.insert(billingStatusKey, billing);
            if (rulesEditable)
                updated.predicate = predicate;
            m.setUndoActionName(VTR("Edit Project", "Undo: Name of editing a project."));
            m.updateProject(updated);
        });
    } else {
        const Filter &filter = std::get<Filter>(m_entity);
        ok = m_db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            // As with projects, the row is fetched again and just the title and an editable
            // predicate are replaced. A filter deleted meanwhile ends in an error instead of being
            // written back.
            auto stored = Filter::fetch(m.database(), filter.id);
            if (!stored)
                throw VantryDatabase::DatabaseError(
                    VantryDatabase::DatabaseError::Kind::NotFound,
                    VTR("The filter no longer exists.", "Grouping Editor: Error: The edited filter was deleted."));
            Filter updated = *stored;
            updated.title = title;
            if (rulesEditable)
                updated.predicate = predicate;
            m.setUndoActionName(VTR("Edit Filter", "Undo: Name of editing a filter."));
            m.updateFilter(updated);
        });
    }
    // m_finished is still false here, so after a failed write the user can correct and save again,
    // or cancel.
    if (!ok)
        return false;
    // Set before the window closes: viewDidDisappear would otherwise take the closing for a cancel
    // and, for a new project, discard what was just saved.
    m_finished = true;
    Q_EMIT finished(true);
    closeWindow();
    return true;
}

// The first call discards a newly created project and reports false; later calls, or one after a
// successful save, do no more than close the window. The flag is set first so that a disappearance
// caused by the closing does not cancel again.
void GroupingEditorController::cancel()
{
    if (!m_finished) {
        m_finished = true;
        // Done before the signal, so that whoever listens to finished(false) finds the database
        // already without the project.
        discardCreatedProject();
        Q_EMIT finished(false);
    }
    closeWindow();
}

void GroupingEditorController::viewDidDisappear()
{
    // The window closed without Save or Cancel (the desktop's close shortcut, for one).
    if (m_finished || !isViewLoaded() || view()->window() == view())
        return;
    // Counts as a cancel, so a project inserted for this editor does not remain behind when its
    // window is simply closed.
    cancel();
}

// Applies to a project made for this editor and does nothing for filters or existing projects. It
// first tries to revoke the creation from the undo history and falls back to a normal deletion.
void GroupingEditorController::discardCreatedProject()
{
    if (!m_forCreating || !isProject() || !m_db)
        return;
    const Project &project = std::get<Project>(m_entity);
    const qint64 id = project.id.rawValue;
    // Nothing happened since the creation: take it back for good, so that Undo does not offer
    // a creation the user never made.
    const bool revoked = m_db->undoManager().revokeLastStep([id](const VantryDatabase::UndoStep &step) {
        // The last step qualifies if it inserted the Projects row with this id. Table, id and kind
        // must all agree in one row image, so an update of the same project or a row with the same
        // id in another table does not match.
        return std::any_of(step.rows.begin(), step.rows.end(), [id](const VantryDatabase::UndoStep::RowImage &image) {
            return image.table == VantryDatabase::DatabaseTable::Projects && image.id == id
                   && image.kind == VantryDatabase::UndoStep::RowImage::Kind::Inserted;
        });
    });
    if (revoked)
        return;
    // Something was changed after it (rows dragged onto it, say): remove it as an ordinary
    // deletion, which Undo can take back with what was assigned to it.
    m_db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
        // The project may already be gone, for example because its creation was undone while the
        // editor was open; then there is nothing to delete and no undo name is set.
        if (!Project::fetch(m.database(), project.id))
            return;
        m.requirePermission(project.membershipID, VantryDatabase::TeamMembership::Permission::EditProjects);
        m.setUndoActionName(VTR("Delete Project", "Undo: Name of removing a new project whose creation was cancelled."));
        m.deleteProject(project.id);
    });
}

void GroupingEditorController::closeWindow()
{
    // A view that is its own window has no popover window around it, so nothing is closed in that
    // case.
    if (isViewLoaded() && view()->window() && view()->window() != view())
        view()->window()->close();
}

} // namespace VantryUI
