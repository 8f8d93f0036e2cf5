#pragma once

#include "Vantry/Preferences/Integrations/IntegrationBlueprints.h"

#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"
#include "Frameworks/VantryIntegrations/IntegrationEditingForm.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// Hosts the editing form of an integration run on this machine. Without a database the screen
// stays empty.
class EditIntegrationViewController : public QObject {
    Q_OBJECT
public:
    EditIntegrationViewController(VantryDatabase::Integration integration, IntegrationDescriptor integrationDescriptor,
                                  std::vector<VantryDatabase::IntegrationProject> integrationProjects, IntegrationStatus status,
                                  QObject *parent = nullptr);

    // A new view, with a new form, each call; the caller owns it. db null: no form.
    QWidget *makeView(VantryDatabase::PotentiallyMutableDatabase *db);
    VantryIntegrations::IntegrationEditingForm *form() const { return m_form; }

private:
    VantryDatabase::Integration m_integration;
    IntegrationDescriptor m_integrationDescriptor;
    std::vector<VantryDatabase::IntegrationProject> m_integrationProjects;
    IntegrationStatus m_status;
    QPointer<VantryIntegrations::IntegrationEditingForm> m_form;
};
