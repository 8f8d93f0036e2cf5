#include "Vantry/Preferences/Integrations/EditIntegrationViewController.h"

#include "Frameworks/VantryIntegrations/IntegrationEditingForm.h"
#include "Platform/Foundation/Localization.h"

#include <QVBoxLayout>
#include <QWidget>

EditIntegrationViewController::EditIntegrationViewController(VantryDatabase::Integration integration,
                                                             IntegrationDescriptor integrationDescriptor,
                                                             std::vector<VantryDatabase::IntegrationProject> integrationProjects,
                                                             IntegrationStatus status, QObject *parent)
    : QObject(parent), m_integration(std::move(integration)), m_integrationDescriptor(integrationDescriptor),
      m_integrationProjects(std::move(integrationProjects)), m_status(status)
{
}

QWidget *EditIntegrationViewController::makeView(VantryDatabase::PotentiallyMutableDatabase *db)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("editIntegration"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!db)
        return view;
    QString notice;
    if (m_status.statusCase == IntegrationStatus::Case::outdated)
        notice = VTR("This integration was set up by a newer version of Vantry.",
                     "Integrations: Edit: Notice that the integration's settings come from a newer version.");
    else if (m_status.statusCase == IntegrationStatus::Case::unavailableOnThisSystem)
        notice = VTR("This kind of integration has no counterpart on this system, so it cannot run here.",
                     "Integrations: Edit: Notice that the integration's kind cannot run on this system.");
    else if (m_status.statusCase == IntegrationStatus::Case::requiresNewerOSVersion)
        notice = VTR("This integration needs a newer version of the operating system.",
                     "Integrations: Edit: Notice that the integration cannot run on this system version.");
    m_form = new VantryIntegrations::IntegrationEditingForm(m_integration, IntegrationDescriptorMetadata::of(m_integrationDescriptor).title,
                                                            m_integrationProjects, notice, view);
    layout->addWidget(m_form);
    return view;
}
