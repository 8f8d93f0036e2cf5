/*
 * Builds the Teams page as a list of stacked rows and replaces the whole list when the team state
 * changes. observeTeamState merges the layout's active flag, the memberships and the sync
 * notifications into one stream, whose elements reach rebuildTeamsPage on the main thread. That
 * method reads the sync availability afresh, picks a variant and hands the matching rows to the
 * base class. The choice and the rows come from static functions that touch no controller state,
 * so both can be used without a live page.
 */
#include "Vantry/MainWindow/TeamsLayoutController.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncAccount.h"
#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/SyncManager.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Localization.h"

#include <QUrl>

using VantryDatabase::SyncCoordinator;
using VantryDatabase::TeamMembership;
using VantryUI::SpacerElement;
using VantryUI::StackedElement;
using VantryUI::TextElement;

namespace {

// Strips all slashes at the end, not just one: "host/app//" becomes "host/app", so adding the path
// "/teams" gives "host/app/teams".
QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

// Neither part is escaped, so an unbalanced square bracket in the label or parenthesis in the
// address would break the Markdown link.
QString link(const QString &label, const QString &address)
{
    return QStringLiteral("[") + label + QStringLiteral("](") + address + QStringLiteral(")");
}

QString siteLink(const QString &label, const QString &path)
{
    return link(label, TeamsLayoutController::siteAddress() + path);
}

QString webAppLink(const QString &label, const QString &path)
{
    return link(label, TeamsLayoutController::webAppAddress() + path);
}

// The gap between two paragraphs of one step.
StackedElement smallGap()
{
    return SpacerElement::small();
}

} // namespace

TeamsLayoutController::TeamsLayoutController(QObject *parent) : VantryUI::StackedElementsViewController({}, false, parent) { }

TeamsLayoutController::~TeamsLayoutController() = default;

QString TeamsLayoutController::siteAddress()
{
    const QString configured = qEnvironmentVariable("VANTRY_SITE_ADDRESS");
    // The variable is read again on each call. Strict parsing yields an invalid, empty URL for
    // malformed text instead of a silently corrected one.
    const QUrl url(configured, QUrl::StrictMode);
    // An unset variable reads as an empty string and leads to the built-in address, as does a
    // value that isWebAddress refuses.
    if (!configured.isEmpty() && VantryDatabase::SyncSettings::isWebAddress(url))
        return withoutTrailingSlash(url.toString());
    return QStringLiteral("https://norvaxel.info");
}

QString TeamsLayoutController::webAppAddress()
{
    return withoutTrailingSlash(SyncCoordinator::defaultWebAppURL());
}

// The order of the tests matters: memberships count only once the account is known to be logged
// in. With loggedInWithoutService and two memberships of which just the second may manage its
// team, the loop passes over the first, stops at the second and gives teamManager.
TeamsLayoutController::Variant TeamsLayoutController::variant(std::optional<SyncCoordinator::Availability> availability,
                                                              const std::vector<TeamMembership> &activeMemberships)
{
    if (availability == SyncCoordinator::Availability::unavailable)
        return Variant::syncUnavailable;
    // An empty availability equals no enumerator, so it gets past the test above and ends here as
    // signedOut. Being logged in without service still counts as logged in.
    if (availability != SyncCoordinator::Availability::loggedIn && availability != SyncCoordinator::Availability::loggedInWithoutService)
        return Variant::signedOut;
    if (activeMemberships.empty())
        return Variant::noTeam;
    for (const TeamMembership &membership : activeMemberships)
        if (membership.hasPermission(TeamMembership::Permission::ManageTeam))
            return Variant::teamManager;
    return Variant::teamMember;
}

// Starts with four rows common to all variants (title, spacer, image, spacer), then appends the
// variant's own: signedOut adds description, gap and text for 7 in all, teamManager adds heading,
// spacer, text, gap and guide for 9.
std::vector<StackedElement> TeamsLayoutController::elements(Variant variant, const QString &unavailabilityReason)
{
    using Colors = VantryUI::Appearance::ColorRole;
    const auto heading = TextElement::makeTextAttributes(17, QFont::Bold, Colors::label, Qt::AlignHCenter);
    const auto body = TextElement::makeTextAttributes(15, QFont::Normal, Colors::label, Qt::AlignLeft);
    const VantryUI::StackedElementSharedProperties shared;

    std::vector<StackedElement> rows;
    TextElement title = TextElement::withAttributes(VTR("Vantry for Teams", "Vantry for Teams: Page title."),
                                                    TextElement::makeTextAttributes(36, QFont::Bold, Colors::label, Qt::AlignHCenter),
                                                    VantryUI::StackGravity::top, shared);
    rows.push_back(title);
    rows.push_back(SpacerElement::normal());
    VantryUI::ImageElement image;
    image.icon = Platform::SymbolImage::named(QStringLiteral("person.2")).icon();
    image.size = QSize(96, 96);
    image.accessibleName = VTR("Teams", "Layout: Teams: Title for the Teams section.");
    image.sharedProperties = shared;
    rows.push_back(image);
    rows.push_back(SpacerElement::normal());

    const auto text = [&](const QString &markdown, const VantryUI::TextAttributesSpec &attributes) {
        return TextElement::withAttributes(markdown, attributes, VantryUI::StackGravity::top, shared);
    };
    // A translation must keep the %1 marker, which arg() replaces with the finished Markdown link;
    // the link's label is translated separately.
    const TextElement description = text(
        VTR("Vantry for Teams lets you share projects with team members and view their manual time entries in the Vantry web app. You can "
            "learn more about how it works %1.",
            "Vantry for Teams: Description.")
            .arg(siteLink(VTR("here", "Vantry for Teams: Description."), QStringLiteral("/appHelp/teamsGeneral"))),
        body);
    const TextElement managerGuide = text(
        VTR("And to learn more about using Vantry as a team manager, %1.", "Vantry for Teams: Learn more about managing your teams.")
            .arg(siteLink(VTR("have a look at this guide", "Vantry for Teams: Learn more about managing your teams."),
                          QStringLiteral("/appHelp/teamsAdmin"))),
        body);
    const QString webApp = VTR("Vantry web app", "Vantry for Teams: Create first team.");

    // There is no default case: a variant added to the enum without a case here would show just
    // the title and the image.
    switch (variant) {
    case Variant::syncUnavailable:
        rows.push_back(description);
        rows.push_back(smallGap());
        // An empty reason leaves the blank before %1 at the end of the sentence, and trimmed()
        // takes it off.
        rows.push_back(text(VTR("Vantry for Teams needs Vantry Sync, which is not available on this computer. %1",
                                "Vantry for Teams: Sync is not available.")
                                .arg(unavailabilityReason)
                                .trimmed(),
                            body));
        break;
    case Variant::signedOut:
        rows.push_back(description);
        rows.push_back(smallGap());
        rows.push_back(
            text(VTR("To start using Vantry for Teams, you will need a Vantry Sync account. %1 to sign up, then come back to this page.",
                     "Vantry for Teams: Create sync account.")
                     .arg(siteLink(VTR("Click here", "Vantry for Teams: Create sync account."), QStringLiteral("/syncPreferences"))),
                 body));
        break;
    case Variant::noTeam:
        rows.push_back(description);
        rows.push_back(smallGap());
        rows.push_back(text(VTR("You can create your first team in the %1.", "Vantry for Teams: Create first team.")
                                .arg(webAppLink(webApp, QStringLiteral("/teams"))),
                            body));
        rows.push_back(smallGap());
        rows.push_back(managerGuide);
        break;
    case Variant::teamManager:
        rows.push_back(text(VTR("Your team is ready to go!", "Vantry for Teams: Managing your teams (1)."), heading));
        rows.push_back(SpacerElement::normal());
        rows.push_back(
            text(VTR("Use the sidebar to manage your team’s projects as usual. Then, invite team members or view their reports in the %1.",
                     "Vantry for Teams: Managing your teams (2).")
                     .arg(webAppLink(webApp, QStringLiteral("/teams"))),
                 body));
        rows.push_back(smallGap());
        rows.push_back(managerGuide);
        break;
    case Variant::teamMember:
        rows.push_back(text(VTR("You are all set!", "Vantry for Teams: How to use as a member (1)."), heading));
        rows.push_back(SpacerElement::normal());
        rows.push_back(text(VTR("Simply use your new team projects in the sidebar as usual. And to share times with your team’s manager, "
                                "make sure to %1 in those projects.",
                                "Vantry for Teams: How to use as a member (2).")
                                .arg(siteLink(VTR("create time entries", "Vantry for Teams: How to use as a member (2)."),
                                              QStringLiteral("/appHelp/teamsCreateTimeEntries"))),
                            body));
        rows.push_back(smallGap());
        rows.push_back(text(
            VTR("We have also prepared a short guide on using Vantry as a team member %1.", "Vantry for Teams: How to use as a member (3).")
                .arg(siteLink(VTR("here", "Vantry for Teams: How to use as a member (3)."), QStringLiteral("/appHelp/teamsMember"))),
            body));
        break;
    }
    return rows;
}

// combineLatest emits once all three sources have a value, then again whenever one of them
// changes, with the latest values of the others. The first build therefore waits for the active
// flag and the memberships relay. A second call would add a subscription beside the first and
// rebuild twice for one change.
void TeamsLayoutController::observeTeamState(VantryDatabase::PotentiallyMutableDatabase &database, Rx::Observable<bool> layoutIsActive)
{
    // One element at once, then one per posting: the page needs no first notification.
    const auto notifications = Rx::Observable<Rx::Unit>::create([](const Rx::Observer<Rx::Unit> &observer) {
                                   // Serves only as the key under which the three observers are
                                   // registered, so one removeObserver call covers them all. The
                                   // callbacks do not hold it; the disposable's lambda does, which
                                   // keeps it alive until the subscription is disposed.
                                   auto owner = std::make_shared<QObject>();
                                   for (const QString &name : {VantryDatabase::SyncSettings::didChangeNotification,
                                                               VantryDatabase::SyncAccount::didLogInNotification,
                                                               VantryDatabase::SyncAccount::didLogOutNotification})
                                       Platform::NotificationCenter::defaultCenter().addObserver(
                                           name, owner.get(), [observer](const auto &...) { observer.onNext(Rx::Unit{}); });
                                   return Rx::Disposable::create(
                                       [owner] { Platform::NotificationCenter::defaultCenter().removeObserver(owner.get()); });
                               }).startWith(Rx::Unit());
    // An element may still be on its way to the main thread when the page is destroyed; the
    // QPointer then reads null and the element is dropped.
    QPointer<TeamsLayoutController> weak(this);
    Rx::combineLatest(layoutIsActive, database.teamMembershipsHolderRelay().asObservable(), notifications, true,
                      [](bool active, const std::shared_ptr<const VantryDatabase::TeamMembershipsHolder> &holder, const Rx::Unit &) {
                          // A null holder counts as no memberships, so a logged-in account gets
                          // noTeam until the relay delivers a holder with some.
                          return std::make_pair(active, holder ? holder->activeMemberships() : std::vector<TeamMembership>());
                      })
        .observeOnMain()
        .subscribe([weak](const std::pair<bool, std::vector<TeamMembership>> &state) {
            if (weak)
                weak->rebuildTeamsPage(state.first, state.second);
        })
        .disposed(m_disposeBag);
}

void TeamsLayoutController::rebuildTeamsPage(bool layoutIsActive, const std::vector<TeamMembership> &activeMemberships)
{
    // Elements arriving while the layout is inactive can be dropped without loss: the flag turning
    // true is itself an element, it carries the latest memberships, and the availability is read
    // anew below.
    if (!layoutIsActive)
        return;
    // Stays empty when there is neither a test source nor a shared database, or when the read
    // fails; variant() turns that into signedOut.
    std::optional<SyncCoordinator::Availability> availability;
    QString reason;
    if (m_availabilitySource) {
        availability = m_availabilitySource();
    } else if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance()) {
        // Reads the stored account and settings only: nothing here reaches the network.
        const SyncCoordinator &coordinator = wrapper->syncManager().syncCoordinator();
        if (const auto answer = coordinator.getAvailability())
            availability = answer.value();
        reason = coordinator.unavailabilityReason();
    }
    const Variant shown = variant(availability, activeMemberships);
    setElements(elements(shown, reason));
    buildViews(std::nullopt);
    // Preferred treats the stack's width hint as a wish, so the stack can shrink or grow to the
    // width it is given; the vertical policy is kept as it was.
    if (QWidget *stack = stackView())
        stack->setSizePolicy(QSizePolicy::Preferred, stack->sizePolicy().verticalPolicy());
    // Set last, so shownVariant() changes only after the new rows have been handed over; a skipped
    // rebuild leaves the earlier value.
    m_shownVariant = shown;
}
