#pragma once

#include "Platform/AppKit/AlertPresenter.h"

#include <memory>

class QMessageBox;

namespace Platform {

// Shows alerts in a QMessageBox: the alert's buttons in order (the first is the default), a
// check box for suppression, the alert's icon or the style's.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    ModalResponse runModal(Alert &alert) override;
    void beginSheetModal(Alert &alert, QWidget *window, std::function<void(ModalResponse)> completion) override;
    // A window without modality.
    void present(Alert &alert, std::function<void(ModalResponse)> completion) override;

    // The box for alert; its buttons() are the alert's buttons in order.
    static std::unique_ptr<QMessageBox> buildMessageBox(Alert &alert, QWidget *parent = nullptr);
    // After the box was answered: stores the suppression state in alert, takes the accessory view
    // back and answers the chosen button's response (ModalResponseAbort when none was chosen).
    static ModalResponse finish(Alert &alert, QMessageBox &box);
};

} // namespace Platform
