#include "Vantry/Shell/ClosableWindowController.h"

ClosableWindowController::ClosableWindowController(QObject *parent) : Platform::WindowController(parent)
{
    connect(this, &Platform::WindowController::windowWillClose, this, [this] {
        // A copy: the action may replace itself or end this controller's life.
        if (CloseAction action = m_closeAction)
            action(*this);
    });
}
