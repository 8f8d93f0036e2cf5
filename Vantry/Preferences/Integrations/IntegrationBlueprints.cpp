/*
 * Supplies the texts, icons and web address that the integrations pane shows for the kinds it can
 * offer. The metadata lookup maps a kind to its title, record key and symbol, and a blueprint
 * turns the action it already holds into the text at the row's end. Availability is decided by
 * whoever fills in that action; the one check made here is whether the image of the web-managed
 * kind is present.
 */
#include "Vantry/Preferences/Integrations/IntegrationBlueprints.h"

#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QFile>

IntegrationDescriptorMetadata IntegrationDescriptorMetadata::of(IntegrationDescriptor descriptor)
{
    // Without a default case, compilers that warn about unhandled enumerators point here when a
    // kind is added. A value outside the cases gets the empty metadata at the end, whose blank
    // symbol makes icon() fall back to the puzzle piece.
    switch (descriptor.kind()) {
    case IntegrationDescriptor::Kind::reminders:
        return {VTR("Reminders", "Integrations: Title of the reminders integration."), descriptor.rawValue(), true,
                QStringLiteral("checklist")};
    case IntegrationDescriptor::Kind::screenTime:
        return {VTR("Screen Time", "Integrations: Title of the screen time integration."), descriptor.rawValue(), true,
                QStringLiteral("hourglass")};
    case IntegrationDescriptor::Kind::callHistory:
        return {VTR("Call History", "Integrations: Title of the call history integration."), descriptor.rawValue(), true,
                QStringLiteral("phone")};
    }
    return {};
}

QIcon IntegrationDescriptorMetadata::icon() const
{
    return Platform::SymbolImage::named(iconSymbol.isEmpty() ? QStringLiteral("puzzlepiece") : iconSymbol).icon();
}

QString MacManagedIntegrationBlueprint::actionTitle() const
{
    // The last return in this block serves requiresNewerVantryVersion, and would also catch a
    // reason added later without a test of its own.
    if (const auto *unavailable = std::get_if<Unavailable>(&availableAction)) {
        if (unavailable->reason == Unavailable::Reason::notAvailableOnThisSystem)
            return VTR("Unavailable on this system",
                       "Integration overview screen label: Notice that an integration has no counterpart on this system.");
        if (unavailable->reason == Unavailable::Reason::requiresNewerOSVersion)
            return VTR("Unavailable in this version of the system",
                       "Integration overview screen label: Notice that an integration cannot be added on this version of the system.");
        return VTR("Unavailable in this version of Vantry",
                   "Integration overview screen label: Notice that an outdated integration cannot be added.");
    }
    if (std::holds_alternative<Configure>(availableAction))
        return VTR("Configure", "Integration overview screen button title: Action to configure an existing integration service from the "
                                "list of known services.");
    return VTR("Add", "Integration overview screen button title: Action to set up an integration service from the list of known services.");
}

QString WebManagedIntegrationBlueprint::actionTitle() const
{
    return VTR("Set Up in Web App", "Integration overview screen button title: Action to set up an integration service from the "
                                    "list of known services, but via the web app.");
}

QString WebManagedIntegrationBlueprint::targetURL()
{
    // The base has to bring its own trailing slash, since none is inserted here.
    return VantryDatabase::SyncCoordinator::defaultWebAppURL() + QStringLiteral("integrations");
}

// The images live in the preferences library; a static build keeps them only when asked.
static void initIntegrationImages()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this helper has to stay at global
    // scope.
    Q_INIT_RESOURCE(IntegrationImages);
}

std::vector<WebManagedIntegrationBlueprint> WebManagedIntegrationBlueprint::webManagedBlueprints()
{
    // The comma expression registers the images and yields true. As a local static it runs once,
    // on the first call, and it has to come before the existence check, which could not find the
    // image in a static build otherwise.
    static const bool initialized = (initIntegrationImages(), true);
    Q_UNUSED(initialized);
    const QString image = QStringLiteral(":/images/integrations_clickup.svg");
    if (!QFile::exists(image))
        return {};
    return {WebManagedIntegrationBlueprint{QStringLiteral("ClickUp"), QIcon(image)}};
}
