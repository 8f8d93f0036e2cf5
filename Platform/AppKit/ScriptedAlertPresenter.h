#pragma once

#include "Platform/AppKit/Alert.h"
#include "Platform/AppKit/AlertPresenter.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace Platform {

// An alert presenter for tests: records each alert as it was shown and answers with the button
// and suppression state the test chose, without showing anything.
class ScriptedAlertPresenter final : public AlertPresenter {
public:
    struct Answer {
        int buttonIndex = 0;
        // nullopt leaves the suppression box as the alert opened it.
        std::optional<bool> suppressionChecked;
    };

    // One alert as it was presented.
    struct Record {
        Alert alert;
        Alert::Style style = Alert::Style::Warning;
        QString messageText;
        QString informativeText;
        QStringList buttonTitles;
        std::optional<int> escapeButtonIndex;
        bool showsSuppressionButton = false;
        QString suppressionButtonTitle;
        bool initialSuppressionState = false;
        bool hasAccessoryView = false;
        bool asSheet = false;
        QPointer<QWidget> window;
        ModalResponse response = 0;
    };

    ScriptedAlertPresenter() = default;
    ~ScriptedAlertPresenter() override;

    // Installs itself as the shared presenter for its lifetime.
    void install();

    // Answers for the next alerts, in order; once used up, the default answer applies.
    void enqueueAnswer(int buttonIndex, std::optional<bool> suppressionChecked = std::nullopt);
    void setDefaultAnswer(Answer answer) { m_defaultAnswer = answer; }

    const QList<Record> &presented() const { return m_presented; }
    int presentedCount() const { return int(m_presented.size()); }
    const Record &last() const { return m_presented.constLast(); }

    // Sheets complete at once unless held; held sheets complete on completePendingSheets().
    void setHoldsSheets(bool holds) { m_holdsSheets = holds; }
    int pendingSheetCount() const { return int(m_pendingSheets.size()); }
    void completePendingSheets();
    // Completes the oldest held sheet only; sheets its completion shows stay held.
    void completeNextPendingSheet();

    ModalResponse runModal(Alert &alert) override;
    void beginSheetModal(Alert &alert, QWidget *window, std::function<void(ModalResponse)> completion) override;

private:
    ModalResponse answer(Alert &alert, bool asSheet, QWidget *window);

    QList<Answer> m_answers;
    Answer m_defaultAnswer;
    QList<Record> m_presented;
    bool m_holdsSheets = false;
    QList<std::pair<ModalResponse, std::function<void(ModalResponse)>>> m_pendingSheets;
    bool m_installed = false;
};

} // namespace Platform
