#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

IntegrationsPreferencesViewController::IntegrationsPreferencesViewController(QObject *parent)
    : PreferencePaneViewController(parent)
{
}

QString IntegrationsPreferencesViewController::preferenceTitle() const
{
    return VTR("Integrations", "Preferences: Integrations: Title of the preferences pane.");
}

Platform::SymbolImage IntegrationsPreferencesViewController::preferenceIcon() const
{
    return Platform::SymbolImage::named(iconSymbolName());
}

void IntegrationsPreferencesViewController::showMacManagedIntegration(IntegrationDescriptor kind)
{
    ++m_showCount;
    const bool configured = m_isConfigured && m_isConfigured(kind);
    m_shownIntegration = kind;
    m_presentation = configured ? Presentation::configuredIntegration : Presentation::addingIntegration;
    Q_EMIT macManagedIntegrationShown(kind.rawCase(), configured);
}
