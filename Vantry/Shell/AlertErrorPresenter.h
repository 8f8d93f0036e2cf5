#pragma once

#include "Frameworks/VantryDatabase/Store/ErrorPresenter.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Shows a failed database operation to the user: an alert with the error's own text, as a sheet
// on the window the user was working in (the active dialog, else the active window, else the
// main window; for a progress window, the window behind it, so the alert outlives it). The same text already on screen is not shown twice, so a burst of equal
// failures asks for one acknowledgement. Every error is also written to the log.
class AlertErrorPresenter final : public VantryDatabase::ErrorPresenter {
public:
    // fallbackWindow: the window to use when none of the application's windows is active
    // (the main window); may answer null, and then the alert is application-modal.
    explicit AlertErrorPresenter(std::function<QWidget *()> fallbackWindow = {});
    ~AlertErrorPresenter() override;

    // Makes this the process's error presenter until uninstall() or destruction.
    void install();
    void uninstall();

    void present(const VantryDatabase::DatabaseError &error, const QString &file, int line) override;

    // The window an error that happens now concerns.
    QWidget *windowConcerned() const;

private:
    std::function<QWidget *()> m_fallbackWindow;
    // Shared with the alerts' completions, which may outlive the presenter.
    std::shared_ptr<QSet<QString>> m_shown = std::make_shared<QSet<QString>>();
    bool m_installed = false;
};
