#pragma once

#include "Platform/AppKit/ModalResponse.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {

// A message with buttons, shown modally or as a sheet on a window through the shared
// AlertPresenter. Alert is a handle: copies refer to the same alert, so a sheet's completion can
// capture it and read the suppression check box afterwards.
class Alert {
public:
    enum class Style { Warning, Informational, Critical };

    Alert();

    Style alertStyle() const;
    void setAlertStyle(Style style);

    QString messageText() const;
    void setMessageText(const QString &text);
    QString informativeText() const;
    void setInformativeText(const QString &text);

    // Buttons in the order added; answers the new button's index. An alert without buttons
    // shows one "OK" button.
    int addButton(const QString &title);
    QStringList buttonTitles() const;
    // The titles shown: the added ones, or "OK".
    QStringList effectiveButtonTitles() const;

    // The button that Escape (and the window's close button) chooses: the answer that changes
    // nothing. Without one, Escape chooses the only button of a one-button alert or a button
    // titled "Cancel", and does nothing in other alerts.
    std::optional<int> escapeButtonIndex() const;
    void setEscapeButtonIndex(std::optional<int> index);

    bool showsSuppressionButton() const;
    void setShowsSuppressionButton(bool shows);
    QString suppressionButtonTitle() const;
    void setSuppressionButtonTitle(const QString &title);
    // Checked state of the suppression box: its initial state before running, the user's choice after.
    bool suppressionButtonState() const;
    void setSuppressionButtonState(bool checked);

    QIcon icon() const;
    void setIcon(const QIcon &icon);

    // An extra widget shown under the texts. The alert owns it.
    QWidget *accessoryView() const;
    void setAccessoryView(QWidget *view);

    // Blocks until a button is chosen; answers its response.
    ModalResponse runModal();
    // Shows the alert on window (application-modal when null) and returns at once; completion
    // gets the response when a button is chosen.
    void beginSheetModal(QWidget *window, std::function<void(ModalResponse)> completion);
    // Shows the alert in a window of its own that blocks nothing and returns at once; completion
    // gets the response when a button is chosen. For programs without a window of their own.
    void present(std::function<void(ModalResponse)> completion);

    friend bool operator==(const Alert &a, const Alert &b) { return a.d == b.d; }

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace Platform
