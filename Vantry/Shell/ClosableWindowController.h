#pragma once

#include "Platform/AppKit/WindowController.h"

#include <functional>

// A window controller that tells whoever opened it when its window closes.
class ClosableWindowController : public Platform::WindowController {
    Q_OBJECT
public:
    using CloseAction = std::function<void(ClosableWindowController &)>;

    explicit ClosableWindowController(QObject *parent = nullptr);

    const CloseAction &closeAction() const { return m_closeAction; }
    void setCloseAction(CloseAction action) { m_closeAction = std::move(action); }

private:
    CloseAction m_closeAction;
};
