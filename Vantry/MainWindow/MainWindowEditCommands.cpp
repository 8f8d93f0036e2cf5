/*
 * Works out from the current keyboard focus what an Edit command acts on, decides whether the
 * command is possible there, and carries it out. The focus is looked up anew for every validation
 * and every action, so nothing about it is remembered between calls. validateMenuItem and perform
 * both go through target() and then canPerform(), which keeps an item's enabled state and its
 * effect on the same rules. Actions are named by strings such as "copy:", which must agree in
 * makeMenu, canPerform and perform.
 */
#include "Vantry/MainWindow/MainWindowEditCommands.h"

#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/Pasteboard.h"
#include "Platform/Foundation/Localization.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <type_traits>
#include <utility>

namespace {

// The focused text field, whichever of Qt's three kinds, through one set of questions.
class TextTarget {
public:
    // qobject_cast gives null for a null focus and for a widget of another class. The three
    // classes do not derive from each other, so at most one pointer is set.
    explicit TextTarget(QWidget *focus)
        : m_line(qobject_cast<QLineEdit *>(focus)), m_rich(qobject_cast<QTextEdit *>(focus)), m_plain(qobject_cast<QPlainTextEdit *>(focus))
    {
    }

    bool exists() const { return m_line || m_rich || m_plain; }
    bool isEditable() const
    {
        return with([](auto &field) { return !field.isReadOnly(); });
    }
    // A read-only field answers no even if it holds undo steps, so Undo then goes to the window's
    // undo manager. QLineEdit keeps its own history, while the other two keep it in their
    // document, hence the compile-time branch.
    bool canUndo() const
    {
        return isEditable() && with([](auto &field) {
                   if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QLineEdit>)
                       return field.isUndoAvailable();
                   else
                       return field.document()->isUndoAvailable();
               });
    }
    bool canRedo() const
    {
        return isEditable() && with([](auto &field) {
                   if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QLineEdit>)
                       return field.isRedoAvailable();
                   else
                       return field.document()->isRedoAvailable();
               });
    }
    bool hasSelection() const
    {
        return with([](auto &field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QLineEdit>)
                return field.hasSelectedText();
            else
                return field.textCursor().hasSelection();
        });
    }
    bool hasText() const
    {
        return with([](auto &field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QLineEdit>)
                return !field.text().isEmpty();
            else
                return !field.document()->isEmpty();
        });
    }
    // A password field gives its text to no one.
    bool revealsText() const { return !m_line || m_line->echoMode() == QLineEdit::Normal; }
    bool canPaste() const
    {
        return isEditable() && with([](auto &field) {
                   if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QLineEdit>) {
                       // QLineEdit offers no canPaste of its own, so the pasteboard is asked for
                       // text directly.
                       const QMimeData *data = Platform::Pasteboard::general().mimeData();
                       return data && data->hasText();
                   } else {
                       return field.canPaste();
                   }
               });
    }

    void undo()
    {
        with([](auto &field) { field.undo(); });
    }
    void redo()
    {
        with([](auto &field) { field.redo(); });
    }
    void cut()
    {
        with([](auto &field) { field.cut(); });
    }
    void copy()
    {
        with([](auto &field) { field.copy(); });
    }
    void paste()
    {
        with([](auto &field) { field.paste(); });
    }
    void selectAll()
    {
        with([](auto &field) { field.selectAll(); });
    }
    // Needs a selection, which canPerform checks first: without one QLineEdit::del() removes the
    // character right of the cursor instead. textCursor() returns a copy, but a cursor's edits go
    // to the document it belongs to, so removing through the copy changes the field.
    void deleteSelection()
    {
        with([](auto &field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QLineEdit>)
                field.del();
            else
                field.textCursor().removeSelectedText();
        });
    }

private:
    // Runs ask on the field; without one, answers what ask's answer type defaults to.
    template <class Ask>
    auto with(Ask ask) const -> decltype(ask(std::declval<QLineEdit &>()))
    {
        using Answer = decltype(ask(std::declval<QLineEdit &>()));
        // The answer type is taken from the QLineEdit call, so ask has to return the same type for
        // all three classes. Without a field a yes-or-no question gets false and a void command
        // does nothing.
        if (m_line)
            return ask(*m_line);
        if (m_rich)
            return ask(*m_rich);
        if (m_plain)
            return ask(*m_plain);
        if constexpr (!std::is_void_v<Answer>)
            return Answer{};
    }

    // Guarded pointers: they turn null when the field is destroyed, after which exists() is false
    // and with() runs nothing.
    QPointer<QLineEdit> m_line;
    QPointer<QTextEdit> m_rich;
    QPointer<QPlainTextEdit> m_plain;
};

} // namespace

// A snapshot of where a command would go. The pointers are plain and not owned, so it is used
// within one call and not stored. With a text field in focus both list pointers stay null;
// undoManager is filled in either case.
struct MainWindowEditCommands::Target {
    QWidget *focus = nullptr;
    ActivityListController *activityList = nullptr;
    GroupingListViewController *groupingList = nullptr;
    VantryDatabase::UndoManager *undoManager = nullptr;
};

MainWindowEditCommands::MainWindowEditCommands(FocusSource focusWidget, UndoManagerSource undoManager)
    : m_focusWidget(std::move(focusWidget)), m_undoManager(std::move(undoManager))
{
}

MainWindowEditCommands::~MainWindowEditCommands() = default;

MainWindowEditCommands::Target MainWindowEditCommands::target() const
{
    Target target;
    // Calling an empty std::function would throw, so a missing source counts as no focus, and
    // below as no undo manager.
    target.focus = m_focusWidget ? m_focusWidget() : nullptr;
    // A text field wins over the list that holds it (a row being renamed).
    if (!TextTarget(target.focus).exists()) {
        target.activityList = ActivityListController::owningList(target.focus);
        if (!target.activityList)
            target.groupingList = GroupingListViewController::owningList(target.focus);
    }
    target.undoManager = m_undoManager ? m_undoManager() : nullptr;
    return target;
}

std::shared_ptr<Platform::Menu> MainWindowEditCommands::makeMenu()
{
    using Platform::MenuItem;
    auto menu = Platform::Menu::create(VTR("Edit", "Main Menu: Edit: Title of the Edit menu."));
    menu->setItemValidator(this);
    const auto add = [&](const QString &title, const QString &action, QList<QKeySequence> shortcuts) {
        // The action string serves twice: as the item's name, which validateMenuItem reads back,
        // and as the argument of perform. The handler holds a copy because it runs after this
        // function's locals are gone.
        auto item = menu->addItem(title, action, [this, action](MenuItem &) { perform(action); });
        item->setShortcuts(shortcuts);
        // The item validates itself, whichever menu or bar it is moved to.
        item->setValidator(this);
        return item;
    };
    add(VTR("Undo", "Main Menu: Edit: Title of the Undo item."), QStringLiteral("undo:"), QKeySequence::keyBindings(QKeySequence::Undo));
    // Ctrl+Shift+Z everywhere, besides what the desktop binds to Redo.
    add(VTR("Redo", "Main Menu: Edit: Title of the Redo item."), QStringLiteral("redo:"),
        QKeySequence::keyBindings(QKeySequence::Redo) << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menu->addSeparator();
    add(VTR("Cut", "Main Menu: Edit: Title of the Cut item."), QStringLiteral("cut:"), QKeySequence::keyBindings(QKeySequence::Cut));
    add(VTR("Copy", "Main Menu: Edit: Title of the Copy item."), QStringLiteral("copy:"), QKeySequence::keyBindings(QKeySequence::Copy));
    add(VTR("Paste", "Main Menu: Edit: Title of the Paste item."), QStringLiteral("paste:"),
        QKeySequence::keyBindings(QKeySequence::Paste));
    add(VTR("Delete", "Main Menu: Edit: Title of the Delete item."), QStringLiteral("delete:"),
        QKeySequence::keyBindings(QKeySequence::Delete));
    add(VTR("Select All", "Main Menu: Edit: Title of the Select All item."), QStringLiteral("selectAll:"),
        QKeySequence::keyBindings(QKeySequence::SelectAll));
    return menu;
}

// The one rule for what is possible. Undo and redo come first because they can fall back to the
// undo manager whatever has the focus. Each target's block then ends in false, so an action it
// does not know never falls through to the next target: "paste:" with an activity list in focus is
// refused.
bool MainWindowEditCommands::canPerform(const QString &action, const Target &target) const
{
    const TextTarget text(target.focus);
    if (action == u"undo:")
        return text.canUndo() || (target.undoManager && target.undoManager->canUndo());
    if (action == u"redo:")
        return text.canRedo() || (target.undoManager && target.undoManager->canRedo());
    if (text.exists()) {
        if (action == u"cut:")
            return text.isEditable() && text.revealsText() && text.hasSelection();
        if (action == u"copy:")
            return text.revealsText() && text.hasSelection();
        if (action == u"paste:")
            return text.canPaste();
        // Deleting hands out no text, so revealsText() is not asked: a password field with a
        // selection allows Delete but neither Cut nor Copy.
        if (action == u"delete:")
            return text.isEditable() && text.hasSelection();
        if (action == u"selectAll:")
            return text.hasText();
        return false;
    }
    if (ActivityListController *list = target.activityList) {
        if (action == u"copy:")
            return list->validateUserInterfaceItem(QStringLiteral("copy:"));
        if (action == u"delete:")
            return list->canDeleteClickedOrSelectedItems();
        if (action == u"selectAll:")
            return list->outlineView() && list->outlineView()->numberOfRows() > 0;
        return false;
    }
    if (GroupingListViewController *projects = target.groupingList) {
        if (action == u"paste:")
            return projects->canPaste();
        if (action == u"delete:")
            return projects->canDeleteClickedItem();
        return false;
    }
    return false;
}

// Sets the Undo and Redo titles on every validation, also back to the plain word, since a name
// from an earlier validation would otherwise remain. If the undo manager names its step "Rename"
// and no typing can be undone, the item reads "Undo Rename"; after typing in a text field it reads
// "Undo".
bool MainWindowEditCommands::validateMenuItem(Platform::MenuItem &item)
{
    const QString action = item.actionName();
    const Target current = target();
    const TextTarget text(current.focus);
    if (action == u"undo:" || action == u"redo:") {
        const bool undo = action == u"undo:";
        // The text field's typing comes first; its steps carry no name.
        QString name;
        if (!(undo ? text.canUndo() : text.canRedo()) && current.undoManager)
            name = undo ? current.undoManager->undoActionName() : current.undoManager->redoActionName();
        if (undo)
            item.setTitle(name.isEmpty() ? VTR("Undo", "Main Menu: Edit: Title of the Undo item.")
                                         : VTRF("Undo %@", "Main Menu: Edit: Title of the Undo item with what it undoes.", name));
        else
            item.setTitle(name.isEmpty() ? VTR("Redo", "Main Menu: Edit: Title of the Redo item.")
                                         : VTRF("Redo %@", "Main Menu: Edit: Title of the Redo item with what it redoes.", name));
    }
    return canPerform(action, current);
}

void MainWindowEditCommands::perform(const QString &action)
{
    const Target current = target();
    // Checked here as well as in the menu's validation, because perform is public and the focus,
    // selection or pasteboard may have changed since. Most branches below rely on this and do not
    // repeat the check.
    if (!canPerform(action, current))
        return;
    TextTarget text(current.focus);
    if (action == u"undo:") {
        // Typing is undone before database changes, the same order as in canPerform. If the field
        // has nothing to undo, canPerform's yes can only have come from the undo manager.
        if (text.canUndo())
            text.undo();
        else if (current.undoManager)
            current.undoManager->undo();
    } else if (action == u"redo:") {
        if (text.canRedo())
            text.redo();
        else if (current.undoManager)
            current.undoManager->redo();
    } else if (text.exists()) {
        if (action == u"cut:")
            text.cut();
        else if (action == u"copy:")
            text.copy();
        else if (action == u"paste:")
            text.paste();
        else if (action == u"delete:")
            text.deleteSelection();
        else if (action == u"selectAll:")
            text.selectAll();
    } else if (ActivityListController *list = current.activityList) {
        if (action == u"copy:")
            list->copy();
        else if (action == u"delete:")
            list->deleteClickedOrSelectedItems();
        else if (action == u"selectAll:")
            list->selectAll();
    } else if (GroupingListViewController *projects = current.groupingList) {
        if (action == u"paste:")
            projects->paste();
        else if (action == u"delete:")
            projects->deleteClickedItem();
    }
}
