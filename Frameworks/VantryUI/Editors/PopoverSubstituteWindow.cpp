/*
 * Places controller views in small top-level windows, near the status item or a given rectangle.
 * The two frame functions are pure geometry: they pick a position and then push it back into the
 * available area. The present functions build the window, size it, set its geometry and only then
 * show it, so it does not jump on screen. The editor overloads additionally tell the editor its
 * host window. The anchor provider is shared by the whole program and is asked anew for each
 * lookup.
 */
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"

#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Platform/AppKit/ViewController.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace VantryUI {

namespace {

constexpr int anchorGap = 4;
constexpr int screenMargin = 8;

// A local static is built on first use, so a provider can be set even during the start-up of other
// statics. It starts out empty, which currentAnchor() checks before calling it.
PopoverSubstituteWindow::AnchorProvider &anchorProvider()
{
    static PopoverSubstituteWindow::AnchorProvider provider;
    return provider;
}

// Uses the screen under the anchor's centre, then the primary one. The fixed rectangle only serves
// when Qt reports no screen at all.
QRect availableArea(const std::optional<QRect> &anchor)
{
    QScreen *screen = anchor ? QGuiApplication::screenAt(anchor->center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void PopoverSubstituteWindow::setAnchorProvider(AnchorProvider provider)
{
    anchorProvider() = std::move(provider);
}

std::optional<QRect> PopoverSubstituteWindow::currentAnchor()
{
    if (!anchorProvider())
        return std::nullopt;
    const std::optional<QRect> anchor = anchorProvider()();
    // A tray that cannot say where its icon is answers an empty rectangle.
    if (anchor && anchor->isEmpty())
        return std::nullopt;
    return anchor;
}

// QRect's right() and bottom() are the last pixels inside, hence the added or subtracted ones.
// Take an area of 1920x1080 at the origin, an anchor of 24x24 at (1800, 0) and a size of 300x200:
// the window starts at x 1811 - 150 = 1661 and y 23 + 1 + 4 = 28, then is moved left to 1620 to
// fit.
QRect PopoverSubstituteWindow::frameFor(QSize size, const QRect &available, const std::optional<QRect> &anchor, bool center)
{
    QRect frame(QPoint(), size);
    if (center || (!anchor && available.isEmpty())) {
        frame.moveCenter(available.center());
    } else if (anchor) {
        frame.moveLeft(anchor->center().x() - size.width() / 2);
        if (anchor->center().y() < available.center().y())
            frame.moveTop(anchor->bottom() + 1 + anchorGap);
        else
            frame.moveBottom(anchor->top() - 1 - anchorGap);
    } else {
        frame.moveTopRight(QPoint(available.right() - screenMargin, available.top() + screenMargin));
    }
    // Keep it on the screen; a window larger than the area keeps its top left corner visible.
    frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() + 1 - size.width())));
    // The maximum is applied last so the top edge wins. std::clamp would not do, as its bounds
    // must be in order: a height of 700 in an area of 600 from 0 gives an upper bound of -100.
    frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - size.height())));
    return frame;
}

QRect PopoverSubstituteWindow::frameBeside(QSize size, const QRect &available, const QRect &anchor, PopoverEdge edge)
{
    QRect frame(QPoint(), size);
    // Moves the frame and answers whether it fits in the direction of that side only; the other
    // direction is left to the clamping at the end.
    auto place = [&](PopoverEdge side) {
        switch (side) {
        case PopoverEdge::maxY:
            frame.moveTopLeft(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + anchorGap));
            return frame.bottom() <= available.bottom();
        case PopoverEdge::minY:
            frame.moveTopLeft(QPoint(anchor.center().x() - size.width() / 2, anchor.top() - anchorGap - size.height()));
            return frame.top() >= available.top();
        case PopoverEdge::maxX:
            frame.moveTopLeft(QPoint(anchor.right() + 1 + anchorGap, anchor.center().y() - size.height() / 2));
            return frame.right() <= available.right();
        case PopoverEdge::minX:
            frame.moveTopLeft(QPoint(anchor.left() - anchorGap - size.width(), anchor.center().y() - size.height() / 2));
            return frame.left() >= available.left();
        }
        // Reached for a value outside the enumerators: the frame stays at the origin and is then
        // clamped into the area.
        return true;
    };
    auto opposite = [](PopoverEdge side) {
        switch (side) {
        case PopoverEdge::maxY:
            return PopoverEdge::minY;
        case PopoverEdge::minY:
            return PopoverEdge::maxY;
        case PopoverEdge::maxX:
            return PopoverEdge::minX;
        case PopoverEdge::minX:
            return PopoverEdge::maxX;
        }
        return side;
    };
    // Each call moves the frame, so when neither side fits, the last call brings it back to the
    // preferred one. Clamping may then make it overlap the anchor.
    if (!place(edge) && !place(opposite(edge)))
        place(edge);
    frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() + 1 - size.width())));
    frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - size.height())));
    return frame;
}

namespace {

QWidget *makeWindow(Platform::ViewController *controller, bool obtainFocus)
{
    auto *window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("popoverSubstituteWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(controller->title());
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame stands in for the popover's border, which a frameless window does not draw.
    auto *frame = new QFrame(window);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(controller->view());
    outer->addWidget(frame);
    // Ties the controller's life to the window, which deletes itself on close; pointers to either
    // must not be used after that.
    controller->setParent(window);
    if (!obtainFocus)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->adjustSize();
    return window;
}

void show(QWidget *window, bool obtainFocus)
{
    window->show();
    if (obtainFocus) {
        window->raise();
        window->activateWindow();
    }
}

// Takes the larger value in each direction: a hint of 280x150 and a minimum of 300x120 give
// 300x150.
QSize sizeOf(const QWidget *window)
{
    return window->sizeHint().expandedTo(window->minimumSizeHint());
}

} // namespace

QWidget *PopoverSubstituteWindow::present(Platform::ViewController *controller, bool obtainFocus, bool center, std::optional<QRect> anchor)
{
    QWidget *window = makeWindow(controller, obtainFocus);
    window->setGeometry(frameFor(sizeOf(window), availableArea(anchor), anchor, center));
    show(window, obtainFocus);
    return window;
}

// Without a view the rectangle has no screen position, so the status item's anchor is used and
// both rect and edge are ignored.
QWidget *PopoverSubstituteWindow::presentBeside(Platform::ViewController *controller, const QRect &rect, QWidget *view, PopoverEdge edge)
{
    if (!view)
        return present(controller, true, false, currentAnchor());
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    QWidget *window = makeWindow(controller, true);
    window->setGeometry(frameBeside(sizeOf(window), availableArea(anchor), anchor, edge));
    show(window, true);
    return window;
}

QWidget *presentEditorInPopoverSubstituteWindow(AddOrEditTaskActivityController *editor, bool obtainFocus, bool center)
{
    // Centring drops the anchor, so the window goes to the primary screen rather than to the
    // status item's.
    const std::optional<QRect> anchor = center ? std::nullopt : PopoverSubstituteWindow::currentAnchor();
    QWidget *window = PopoverSubstituteWindow::present(editor, obtainFocus, center, anchor);
    editor->setHostWindow(window, true);
    return window;
}

QWidget *presentEditorInPopoverSubstituteWindow(StartTaskActivityController *editor, bool obtainFocus, bool center)
{
    const std::optional<QRect> anchor = center ? std::nullopt : PopoverSubstituteWindow::currentAnchor();
    QWidget *window = PopoverSubstituteWindow::present(editor, obtainFocus, center, anchor);
    // Follows present() because the window does not exist earlier.
    editor->setHostWindow(window, true);
    return window;
}

} // namespace VantryUI
