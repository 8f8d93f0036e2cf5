#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace Platform {
class ViewController;
}

namespace VantryUI {

// The side of an anchor rectangle a popover prefers (the values links and stored layouts use).
enum class PopoverEdge { minX = 0, minY = 1, maxX = 2, maxY = 3 };

class AddOrEditTaskActivityController;
class StartTaskActivityController;

// A program without a window of its own (the helper) shows its editors in a small frameless
// window next to its status item instead of a popover hanging from a view.
class PopoverSubstituteWindow {
public:
    // Where the status item is on screen (global coordinates), when the desktop says.
    using AnchorProvider = std::function<std::optional<QRect>()>;
    static void setAnchorProvider(AnchorProvider provider);
    static std::optional<QRect> currentAnchor();

    // Where a window of the given size goes: centred in the available area, or beside the
    // anchor (below it when the anchor is in the upper half, else above), or without anchor
    // at the top right where panels keep their status items; always inside the area.
    static QRect frameFor(QSize size, const QRect &available, const std::optional<QRect> &anchor, bool center);
    // Beside the anchor on the preferred side (maxY: below it, as in the flipped views that
    // popovers hang from), moved to the opposite side when it does not fit; inside the area.
    static QRect frameBeside(QSize size, const QRect &available, const QRect &anchor, PopoverEdge edge);

    // Shows the controller's view in a new window that owns the controller and is deleted
    // when it closes. obtainFocus raises and activates it. Answers the window.
    static QWidget *present(Platform::ViewController *controller, bool obtainFocus, bool center, std::optional<QRect> anchor);
    // The same beside a rectangle of a view (the view's coordinates).
    static QWidget *presentBeside(Platform::ViewController *controller, const QRect &rect, QWidget *view, PopoverEdge edge);

    PopoverSubstituteWindow() = delete;
};

// The editor in its own window beside the status item (or centred); the window closes when the
// editor is saved or cancelled. Takes the editor over. Answers the window.
QWidget *presentEditorInPopoverSubstituteWindow(AddOrEditTaskActivityController *editor, bool obtainFocus, bool center);
QWidget *presentEditorInPopoverSubstituteWindow(StartTaskActivityController *editor, bool obtainFocus, bool center);

} // namespace VantryUI
