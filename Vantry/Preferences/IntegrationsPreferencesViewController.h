#pragma once

#include "Vantry/Preferences/IntegrationDescriptor.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <functional>
#include <optional>

// The "Integrations" pane: the configured integrations and those that can be added.
class IntegrationsPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // What the pane shows after showMacManagedIntegration.
    enum class Presentation { integrationList, configuredIntegration, addingIntegration };

    explicit IntegrationsPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("integrations"); }
    QString preferenceTitle() const override;
    // The application's own image, without accessibility description.
    Platform::SymbolImage preferenceIcon() const override;

    // Which integrations of each kind exist; the integrations model answers this once it is
    // connected. Until then none is configured.
    using ConfiguredCheck = std::function<bool(IntegrationDescriptor)>;
    void setConfiguredCheck(ConfiguredCheck check) { m_isConfigured = std::move(check); }

    // Selects and shows the configured integration of that kind; without one, clears the list's
    // selection, shows the integrations that can be added and starts adding that kind.
    void showMacManagedIntegration(IntegrationDescriptor kind);

    Presentation presentation() const { return m_presentation; }
    std::optional<IntegrationDescriptor> shownIntegration() const { return m_shownIntegration; }
    int showMacManagedIntegrationCount() const { return m_showCount; }

Q_SIGNALS:
    void macManagedIntegrationShown(int rawCase, bool configured);

protected:
    QString iconSymbolName() const override { return QStringLiteral("integrationPreferences_template"); }

private:
    ConfiguredCheck m_isConfigured;
    Presentation m_presentation = Presentation::integrationList;
    std::optional<IntegrationDescriptor> m_shownIntegration;
    int m_showCount = 0;
};
