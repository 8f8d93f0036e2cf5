/*
 * Builds the sign-in form and runs one login at a time through the coordinator. loadView decides
 * once whether there is a form at all; without one, the message label is the page's content and
 * the field and button pointers stay null. Text changes and the busy flag feed updateButton, and
 * the button's enabled state is in turn what signIn checks before it starts. The answer comes back
 * in a callback, which either shows the error or announces the sign-in and closes the window.
 */
#include "Vantry/Preferences/Account/SyncLoginPage.h"

#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Platform/Foundation/Localization.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SyncLoginPage::SyncLoginPage(VantryDatabase::SyncCoordinator *coordinator, QObject *parent)
    : Platform::ViewController(parent), m_coordinator(coordinator)
{
}

void SyncLoginPage::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("syncLogin"));
    auto *layout = new QVBoxLayout(view);
    auto *title = new QLabel(VTR("Sign in to Vantry Sync", "Onboarding: Sync Login: Title of the sign-in page."), view);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    layout->addWidget(title);
    m_message = new QLabel(view);
    m_message->setObjectName(QStringLiteral("syncLoginMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);

    // The coordinator is tested first because it may be null; the reason shown below differs
    // between no coordinator and one without a configured service.
    const bool available = m_coordinator && m_coordinator->settings().isServiceConfigured();
    if (!available) {
        const QString reason = m_coordinator
                                   ? m_coordinator->unavailabilityReason()
                                   : VTR("No database is open.", "Preferences: Sync: Reason why sync is unavailable without a database.");
        m_message->setText(
            VTRF("Sync is unavailable. %@", "Preferences: Sync: Notice that sync cannot be used, followed by the reason.", reason));
        m_message->setAccessibleName(m_message->text());
        layout->addWidget(m_message);
        layout->addStretch(1);
        setView(view);
        // Leaving here keeps m_signIn null, which updateButton and signIn take as the sign that
        // there is no form.
        return;
    }

    auto *form = new QFormLayout;
    m_email = new QLineEdit(view);
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setAccessibleName(VTR("E-mail address", "Onboarding: Sync Login: Label of the e-mail field."));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_password = new QLineEdit(view);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setAccessibleName(VTR("Password", "Onboarding: Sync Login: Label of the password field."));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(m_email->accessibleName() + u':', m_email);
    form->addRow(m_password->accessibleName() + u':', m_password);
    layout->addLayout(form);
    layout->addWidget(m_message);
    m_signIn = new QPushButton(VTR("Sign In", "Onboarding: Sync Login: Title of the sign-in button."), view);
    m_signIn->setObjectName(QStringLiteral("signIn"));
    m_signIn->setAccessibleName(m_signIn->text());
    m_signIn->setDefault(true);
    layout->addWidget(m_signIn, 0, Qt::AlignRight);
    layout->addStretch(1);
    setView(view);

    connect(m_email, &QLineEdit::textChanged, this, [this] { updateButton(); });
    connect(m_password, &QLineEdit::textChanged, this, [this] { updateButton(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { signIn(); });
    connect(m_signIn, &QPushButton::clicked, this, [this] { signIn(); });
    // Both fields start empty, so this first call disables the button.
    updateButton();
}

void SyncLoginPage::updateButton()
{
    // Blanks around the address don't count, but those in a password do: an address of two spaces
    // keeps the button off, a password of two spaces does not.
    if (m_signIn)
        m_signIn->setEnabled(!m_busy && !m_email->text().trimmed().isEmpty() && !m_password->text().isEmpty());
}

void SyncLoginPage::signIn()
{
    loadViewIfNeeded();
    // Return in the password field gets here even while the button is disabled, so this test is
    // what stops an incomplete form or a second request during a running one.
    if (!m_coordinator || !m_signIn || !m_signIn->isEnabled())
        return;
    m_busy = true;
    updateButton();
    m_message->clear();
    const QString password = m_password->text();
    // The password leaves the field for the one request and is not kept anywhere.
    m_password->clear();
    // The page may be destroyed before the answer arrives; the QPointer is null then and the
    // callback does nothing.
    QPointer<SyncLoginPage> self(this);
    m_coordinator->logInAsynchronously(m_email->text().trimmed(), password, [self](std::optional<VantryDatabase::SyncError> error) {
        if (!self)
            return;
        self->m_busy = false;
        if (error) {
            self->m_message->setText(VTR("Could not sign in:", "Onboarding: Sync Login: Error message prefix for sign in failure.") + u' '
                                     + error->localizedDescription());
            self->m_message->setAccessibleName(self->m_message->text());
            // The password field was emptied when the request began, so the button stays off until
            // a password is typed again.
            self->updateButton();
            return;
        }
        Q_EMIT self->signedIn();
        // The signal goes out before the window closes. A page that is itself the top-level window
        // is left open, since window() then returns the page.
        if (QWidget *page = self->view(); page && page->window() && page->window() != page)
            page->window()->close();
    });
}
