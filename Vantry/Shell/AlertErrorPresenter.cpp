/*
 * Turns database errors into alerts while it is installed as the logger's presenter. Each error is
 * logged first, then shown on the window it concerns unless an alert with the same text is still
 * open.
 */
#include "Vantry/Shell/AlertErrorPresenter.h"
#include "Vantry/Shell/ProgressWindow.h"

#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryDatabase/Store/LoggingErrorPresenter.h"

#include "Platform/AppKit/Alert.h"

#include <QApplication>
#include <QWidget>

AlertErrorPresenter::AlertErrorPresenter(std::function<QWidget *()> fallbackWindow) : m_fallbackWindow(std::move(fallbackWindow)) { }

AlertErrorPresenter::~AlertErrorPresenter()
{
    uninstall();
}

void AlertErrorPresenter::install()
{
    // The logger now refers to this object, which is why the destructor uninstalls it.
    VantryDatabase::ErrorLogger::sharedInstance().setPresenter(this);
    m_installed = true;
}

void AlertErrorPresenter::uninstall()
{
    auto &logger = VantryDatabase::ErrorLogger::sharedInstance();
    // Removes nothing but itself: a presenter that was set in the meantime stays in place.
    if (m_installed && &logger.presenter() == this)
        logger.setPresenter(nullptr);
    m_installed = false;
}

QWidget *AlertErrorPresenter::windowConcerned() const
{
    // A progress window goes when its work ends, and an alert on it would go with it.
    if (QWidget *dialog = ProgressWindow::lastingWindow(QApplication::activeModalWidget()))
        return dialog;
    if (QWidget *active = ProgressWindow::lastingWindow(QApplication::activeWindow()))
        return active;
    return ProgressWindow::lastingWindow(m_fallbackWindow ? m_fallbackWindow() : nullptr);
}

void AlertErrorPresenter::present(const VantryDatabase::DatabaseError &error, const QString &file, int line)
{
    VantryDatabase::LoggingErrorPresenter().present(error, file, line);
    const QString text = error.message();
    if (m_shown->contains(text))
        return;
    // Entered before the alert opens and removed when it is dismissed, so the same failure can be
    // shown again later. The completion captures the set, not this object.
    m_shown->insert(text);
    Platform::Alert alert;
    alert.setAlertStyle(Platform::Alert::Style::Warning);
    alert.setMessageText(text);
    alert.beginSheetModal(windowConcerned(), [shown = m_shown, text](Platform::ModalResponse) { shown->remove(text); });
}
