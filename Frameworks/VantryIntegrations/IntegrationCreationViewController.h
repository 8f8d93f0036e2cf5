#pragma once

#include <QDialog>
#include <QIcon>

class QDialogButtonBox;
class QLineEdit;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryIntegrations {

// The set-up sheet of one integration kind run on this machine: the user names the integration
// and adds it. Adding posts the changes that store it (IntegrationNotifications); whoever shows
// integrations writes them, so nothing is stored twice. Cancelling changes nothing.
class IntegrationCreationViewController : public QDialog {
    Q_OBJECT
public:
    struct Kind {
        QString identifier; // the kind's identifier text, stored as the record's descriptor
        QString title;
        QIcon icon;
    };

    // db: not owned; must outlive the sheet.
    IntegrationCreationViewController(VantryDatabase::PotentiallyMutableDatabase &db, Kind kind, QWidget *parent = nullptr);

    const Kind &kind() const { return m_kind; }
    QLineEdit *nameField() const { return m_name; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    // Adds the integration (what the "Add Integration" button does); false when the name is
    // blank, which the sheet says.
    bool addIntegration();

private:
    VantryDatabase::PotentiallyMutableDatabase &m_db;
    Kind m_kind;
    QLineEdit *m_name;
    QDialogButtonBox *m_buttons;
};

} // namespace VantryIntegrations
