/*
 * Attaches one QAction to a window that triggers its close() from the keyboard; the action's
 * object name marks the window as done, so repeated calls add nothing.
 */
#include "Platform/AppKit/WindowShortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace Platform {

void closeWithKeyboard(QWidget *window)
{
    if (!window || window->findChild<QAction *>(QStringLiteral("closeWindowAction"), Qt::FindDirectChildrenOnly))
        return;
    auto *close = new QAction(window);
    close->setObjectName(QStringLiteral("closeWindowAction"));
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    // Bindings of Ctrl+F4 alone become Ctrl+F4, Ctrl+W, Escape; Ctrl+W is not listed twice.
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        keys.append(QKeySequence(Qt::CTRL | Qt::Key_W));
    keys.append(QKeySequence(Qt::Key_Escape));
    close->setShortcuts(keys);
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
}

} // namespace Platform
