#pragma once

#include "Vantry/Preferences/IntegrationDescriptor.h"

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryIntegrations/IntegrationsViewModel.h"

#include <QIcon>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// What the pane knows of each kind of integration run on this computer.
struct IntegrationDescriptorMetadata {
    QString title;
    // Compared with the record's kind identifier text to find the kind's records.
    QString recordKey;
    // False: the kind is always offered for adding, whatever records exist.
    bool looksUpExistingIntegrations = true;
    // The symbol of the kind's icon.
    QString iconSymbol;

    QIcon icon() const;

    static IntegrationDescriptorMetadata of(IntegrationDescriptor descriptor);
};

// A kind the add list offers that the application sets up itself.
struct MacManagedIntegrationBlueprint {
    struct Unavailable {
        // notAvailableOnThisSystem: the kind has no counterpart on this system at all.
        enum class Reason { requiresNewerOSVersion, requiresNewerVantryVersion, notAvailableOnThisSystem };
        Reason reason;
        friend bool operator==(const Unavailable &, const Unavailable &) = default;
    };
    struct Configure {
        VantryDatabase::Identifier<VantryDatabase::Integration> identifier;
        friend bool operator==(const Configure &, const Configure &) = default;
    };
    struct Add {
        friend bool operator==(const Add &, const Add &) = default;
    };
    using Action = std::variant<Unavailable, Configure, Add>;

    IntegrationDescriptor descriptor;
    Action availableAction;

    // The text at the row's end: a button title, or the notice of an unavailable kind.
    QString actionTitle() const;
    // Whether the row can be activated (it has a button).
    bool isActionable() const { return !std::holds_alternative<Unavailable>(availableAction); }

    friend bool operator==(const MacManagedIntegrationBlueprint &, const MacManagedIntegrationBlueprint &) = default;
};

// A kind set up in the web app; its row opens the web app's integrations page.
struct WebManagedIntegrationBlueprint {
    QString title;
    QIcon icon;

    QString actionTitle() const;
    // The web app's address directly followed by "integrations".
    static QString targetURL();
    // Every web-managed kind whose icon the application has; none without it.
    static std::vector<WebManagedIntegrationBlueprint> webManagedBlueprints();

    friend bool operator==(const WebManagedIntegrationBlueprint &a, const WebManagedIntegrationBlueprint &b)
    {
        return a.title == b.title && a.icon.cacheKey() == b.icon.cacheKey();
    }
};

using DisplayableIntegrationBlueprint = std::variant<MacManagedIntegrationBlueprint, WebManagedIntegrationBlueprint>;

// The state handed with an integration to its editing form.
struct IntegrationStatus {
    enum class Case { ordinary, outdated, requiresNewerOSVersion, unavailableOnThisSystem };
    Case statusCase = Case::ordinary;
    std::optional<VantryIntegrations::OSVersion> requiredVersion;
    friend bool operator==(const IntegrationStatus &, const IntegrationStatus &) = default;
};
