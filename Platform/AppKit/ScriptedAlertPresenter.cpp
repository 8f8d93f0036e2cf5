#include "Platform/AppKit/ScriptedAlertPresenter.h"

namespace Platform {

ScriptedAlertPresenter::~ScriptedAlertPresenter()
{
    if (m_installed && &AlertPresenter::shared() == this)
        AlertPresenter::setShared(nullptr);
}

void ScriptedAlertPresenter::install()
{
    AlertPresenter::setShared(this);
    m_installed = true;
}

void ScriptedAlertPresenter::enqueueAnswer(int buttonIndex, std::optional<bool> suppressionChecked)
{
    m_answers.append({buttonIndex, suppressionChecked});
}

ModalResponse ScriptedAlertPresenter::answer(Alert &alert, bool asSheet, QWidget *window)
{
    Record record;
    record.alert = alert;
    record.style = alert.alertStyle();
    record.messageText = alert.messageText();
    record.informativeText = alert.informativeText();
    record.buttonTitles = alert.effectiveButtonTitles();
    record.escapeButtonIndex = alert.escapeButtonIndex();
    record.showsSuppressionButton = alert.showsSuppressionButton();
    record.suppressionButtonTitle = alert.suppressionButtonTitle();
    record.initialSuppressionState = alert.suppressionButtonState();
    record.hasAccessoryView = alert.accessoryView() != nullptr;
    record.asSheet = asSheet;
    record.window = window;

    const Answer chosen = m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
    if (alert.showsSuppressionButton() && chosen.suppressionChecked)
        alert.setSuppressionButtonState(*chosen.suppressionChecked);
    record.response = alertResponseForButton(chosen.buttonIndex);
    m_presented.append(record);
    return record.response;
}

ModalResponse ScriptedAlertPresenter::runModal(Alert &alert)
{
    return answer(alert, false, nullptr);
}

void ScriptedAlertPresenter::beginSheetModal(Alert &alert, QWidget *window, std::function<void(ModalResponse)> completion)
{
    const ModalResponse response = answer(alert, true, window);
    if (m_holdsSheets) {
        m_pendingSheets.append({response, std::move(completion)});
        return;
    }
    if (completion)
        completion(response);
}

void ScriptedAlertPresenter::completePendingSheets()
{
    while (!m_pendingSheets.isEmpty()) {
        auto [response, completion] = m_pendingSheets.takeFirst();
        if (completion)
            completion(response);
    }
}

void ScriptedAlertPresenter::completeNextPendingSheet()
{
    if (m_pendingSheets.isEmpty())
        return;
    auto [response, completion] = m_pendingSheets.takeFirst();
    if (completion)
        completion(response);
}

} // namespace Platform
