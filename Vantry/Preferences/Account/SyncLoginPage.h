#pragma once

#include "Platform/AppKit/ViewController.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace VantryDatabase {
class SyncCoordinator;
}

// The sign-in page of the account used for sync: e-mail address and password, sent once to
// the sync service and never kept. Without a usable service address it says that sync is
// unavailable and offers no form. Closes its window once signed in.
class SyncLoginPage : public Platform::ViewController {
    Q_OBJECT
public:
    // coordinator: not owned, may be null (no database).
    explicit SyncLoginPage(VantryDatabase::SyncCoordinator *coordinator, QObject *parent = nullptr);

    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *signInButton() const { return m_signIn; }
    QLabel *messageLabel() const { return m_message; }

    void signIn();

Q_SIGNALS:
    void signedIn();

protected:
    void loadView() override;

private:
    void updateButton();

    QPointer<VantryDatabase::SyncCoordinator> m_coordinator;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_signIn = nullptr;
    QLabel *m_message = nullptr;
    bool m_busy = false;
};
