#pragma once

#include "Platform/AppKit/ModalResponse.h"

#include <functional>

class QWidget;

namespace Platform {

class Alert;

// Shows alerts. The programs use MessageBoxAlertPresenter; tests install a
// ScriptedAlertPresenter, so no alert ever blocks a test.
class AlertPresenter {
public:
    virtual ~AlertPresenter();

    // Shows alert until a button is chosen, stores the suppression box's state in it and
    // answers the chosen button's response.
    virtual ModalResponse runModal(Alert &alert) = 0;
    // The same without blocking; completion runs on the main thread once answered.
    virtual void beginSheetModal(Alert &alert, QWidget *window, std::function<void(ModalResponse)> completion) = 0;
    // A question in a window of its own that holds up nothing: the program goes on and its other
    // windows take input while it is open; completion runs on the main thread once answered.
    // Unless a presenter does better, a sheet without a window.
    virtual void present(Alert &alert, std::function<void(ModalResponse)> completion);

    // The process-wide presenter: a MessageBoxAlertPresenter unless another was installed.
    static AlertPresenter &shared();
    // Installs presenter (nullptr restores the message-box presenter). Not owned.
    static void setShared(AlertPresenter *presenter);
};

} // namespace Platform
