/*
 * Turns a contents value into the one screen shown in the detail area. setContents() ignores a
 * value equal to the current one; otherwise makeView() drops the former screen's controller and
 * builds the new widget, which then goes into the scrolling container. The controllers of the add
 * list and the edit screen are kept while their screen is shown, those of the other two screens
 * are temporaries. Clicks in the add list are passed on to the public callbacks, which are looked
 * up at the time of the click and so may be set after construction.
 */
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesDetailViewController.h"
#include "Platform/Foundation/Localization.h"

#include "Vantry/Preferences/Integrations/EditIntegrationViewController.h"
#include "Vantry/Preferences/Integrations/NoAvailableBlueprintsViewController.h"
#include "Vantry/Preferences/Integrations/UnrecognizedIntegrationViewController.h"

#include "Vantry/Shell/Layout/VerticallyScrollingContainerController.h"

#include "Platform/AppKit/ViewController.h"

using C = IntegrationsDetailContents;

IntegrationsPreferencesDetailViewController::IntegrationsPreferencesDetailViewController(QWidget *parent)
    : QObject(parent), m_container(new VerticallyScrollingContainerController(this))
{
    QWidget *host = m_container->view();
    host->setObjectName(QStringLiteral("detailHostingView"));
    m_container->scrollView()->setAccessibleName(
        VTR("Integration", "Preferences: Integrations: Accessibility title of the area that shows the chosen integration."));
    host->setParent(parent);
    // Gives the area a screen from the start, so contents() holds a value and buildCount() is 1
    // once construction ends.
    setContents({C::NoAvailableBlueprints{}});
}

IntegrationsPreferencesDetailViewController::~IntegrationsPreferencesDetailViewController()
{
    // The screens' own controllers go first; the container then lets go of views already gone.
    m_addList.reset();
    m_edit.reset();
}

QWidget *IntegrationsPreferencesDetailViewController::detailHostingView() const
{
    return m_container->view();
}

void IntegrationsPreferencesDetailViewController::setContents(const IntegrationsDetailContents &contents)
{
    // m_contents is empty on the first call and during refreshWebAppAvailability(); the screen is
    // then built without a comparison.
    if (m_contents && *m_contents == contents)
        return;
    m_contents = contents;
    ++m_buildCount;
    QWidget *view = makeView(contents);
    // Each screen is a widget; the container hosts controllers.
    auto *screen = new Platform::ViewController;
    screen->setView(view);
    m_container->setViewController(screen);
    m_hosted = view;
}

QWidget *IntegrationsPreferencesDetailViewController::makeView(const IntegrationsDetailContents &contents)
{
    // The screen shown before goes: its rows then do nothing.
    m_addList.reset();
    m_edit.reset();
    if (const auto *add = std::get_if<C::AddIntegration>(&contents.value)) {
        // The actions hold a guarded pointer, so one that runs after this object is gone does
        // nothing, as does one whose callback is unset.
        QPointer<IntegrationsPreferencesDetailViewController> self(this);
        AddIntegrationViewController::Actions actions;
        actions.selectIntegration = [self](const AddIntegrationViewController::Sendable &sender) {
            if (self && self->selectIntegration && sender.selectedIntegrationIdentifier)
                self->selectIntegration(*sender.selectedIntegrationIdentifier);
        };
        actions.presentCreation = [self](IntegrationDescriptor kind) {
            if (self && self->addIntegration)
                self->addIntegration(kind);
        };
        actions.openWebApp = [self](const QString &url) {
            if (self && self->openWebApp)
                self->openWebApp(url);
        };
        // Counts as available when nobody can answer, that is, with this object gone or no
        // callback set.
        actions.isWebAppAvailable = [self] { return !self || !self->isWebAppAvailable || self->isWebAppAvailable(); };
        m_addList = std::make_unique<AddIntegrationViewController>(add->blueprints, std::move(actions));
        return m_addList->view();
    }
    if (const auto *configure = std::get_if<C::ConfigureIntegration>(&contents.value)) {
        m_edit = std::make_unique<EditIntegrationViewController>(configure->integration, configure->descriptor, configure->projects,
                                                                 configure->status);
        // The database is read at this moment, so it has to be set before the contents arrive.
        // Setting it later does not fill a shown screen, and equal contents would not rebuild it.
        return m_edit->makeView(database);
    }
    if (const auto *unrecognized = std::get_if<C::UnrecognizedIntegration>(&contents.value))
        return UnrecognizedIntegrationViewController(unrecognized->integration).makeView();
    return NoAvailableBlueprintsViewController().makeView();
}

void IntegrationsPreferencesDetailViewController::refreshWebAppAvailability()
{
    if (!m_contents || !std::holds_alternative<C::AddIntegration>(m_contents->value))
        return;
    // The copy is needed because the reset destroys the stored value, and the reset because
    // setContents() would ignore equal contents.
    const IntegrationsDetailContents shown = *m_contents;
    m_contents.reset();
    setContents(shown);
}

bool IntegrationsPreferencesDetailViewController::addMacManagedIntegration(IntegrationDescriptor descriptor)
{
    // m_addList is set only while the add list is the current screen, so it doubles as the test
    // for that.
    if (!m_addList)
        return false;
    m_addList->addMacManagedIntegration(descriptor);
    return true;
}
