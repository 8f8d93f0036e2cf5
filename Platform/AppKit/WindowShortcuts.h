#pragma once

class QWidget;

namespace Platform {

// The keys that close a secondary window here: Escape and the desktop's Close keys (Ctrl+W).
// The window closes as its close button would close it. A widget of the window that takes these
// keys for itself (a shortcut recorder while it records) keeps them by accepting the
// ShortcutOverride event.
void closeWithKeyboard(QWidget *window);

} // namespace Platform
