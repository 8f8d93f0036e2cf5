/*
 * Builds the sheet and turns its name field into a posted change. The add button runs
 * addIntegration(), and the sheet closes only when that returns true; on a blank name it stays
 * open, shows the message and puts the focus back in the field. The change is posted as a signal,
 * so a listener that stores it must be connected before the user accepts.
 */
#include "Frameworks/VantryIntegrations/IntegrationCreationViewController.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryIntegrations/IntegrationNotifications.h"
#include "Frameworks/VantryIntegrations/IntegrationRecord.h"
#include "Platform/Foundation/Localization.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace VantryIntegrations {

IntegrationCreationViewController::IntegrationCreationViewController(VantryDatabase::PotentiallyMutableDatabase &db, Kind kind,
                                                                     QWidget *parent)
    : QDialog(parent), m_db(db), m_kind(std::move(kind))
{
    setObjectName(QStringLiteral("integrationCreation"));
    // The constructor's argument has been moved from, so everything from here on reads m_kind.
    setWindowTitle(VTRF("Add %@ Integration", "Integrations: Creation: Title of the sheet that sets up an integration.", m_kind.title));
    setAccessibleName(windowTitle());
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconView"));
    icon->setPixmap(m_kind.icon.pixmap(32, 32));
    header->addWidget(icon);
    auto *heading = new QLabel(m_kind.title, this);
    heading->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAccessibleName(m_kind.title);
    header->addWidget(heading, 1);
    layout->addLayout(header);

    auto *form = new QFormLayout;
    // Starts out as the kind's title, so the user can accept at once without typing.
    m_name = new QLineEdit(m_kind.title, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    const QString nameTitle = VTR("Name:", "Integrations: Creation: Label of the field that names the new integration.");
    m_name->setAccessibleName(nameTitle);
    form->addRow(nameTitle, m_name);
    layout->addLayout(form);

    auto *error = new QLabel(this);
    error->setObjectName(QStringLiteral("errorLabel"));
    error->setWordWrap(true);
    // Takes no room in the layout until a blank name is refused.
    error->hide();
    layout->addWidget(error);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The accept role is what makes the button box emit accepted() for this custom button; Cancel
    // brings its own reject role.
    QPushButton *add = m_buttons->addButton(VTR("Add Integration", "Integrations: Creation: Button that adds the integration."),
                                            QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("addButton"));
    add->setDefault(true);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this, error] {
        if (addIntegration()) {
            accept();
            return;
        }
        const QString text = VTR("Please enter a name for the integration.",
                                 "Integrations: Creation: Message when the name of the new integration is blank.");
        error->setText(text);
        error->setAccessibleName(text);
        error->show();
        m_name->setFocus();
    });
}

bool IntegrationCreationViewController::addIntegration()
{
    // Trimmed before the test, so "  Work " is stored as "Work" and a name of spaces alone is
    // refused.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return false;
    VantryDatabase::Integration integration;
    integration.descriptor = m_kind.identifier;
    integration.title = name;
    // Stamps the record with the format this version knows, so that
    // IntegrationRecord::isOutdated() does not take it for a newer one.
    integration.configuration.insert(QStringLiteral("formatVersion"), IntegrationRecord::supportedFormatVersion);
    // The function keeps its own copy of the record, so it does not depend on this call's local
    // variable when it runs.
    const VantryDatabase::AnyEntityMutation change(
        VTR("Add Integration", "Integrations: Creation: Name of the change that adds an integration, as the undo menu shows it."),
        [integration](VantryDatabase::DatabaseMutator &mutator, bool) { mutator.insertIntegration(integration); });
    // The true that follows means the change was posted; no result of storing it comes back here.
    IntegrationNotifications::shared().postCreationCompleted(m_kind.identifier, {change});
    return true;
}

} // namespace VantryIntegrations
