#include "Vantry/Preferences/Integrations/IntegrationsPreferencesDetailViewController.h"

#include "Vantry/Preferences/Integrations/EditIntegrationViewController.h"
#include "Vantry/Preferences/Integrations/NoAvailableBlueprintsViewController.h"
#include "Vantry/Preferences/Integrations/UnrecognizedIntegrationViewController.h"

#include <QScrollArea>

using C = IntegrationsDetailContents;

IntegrationsPreferencesDetailViewController::IntegrationsPreferencesDetailViewController(QWidget *parent)
    : QObject(parent), m_host(new QScrollArea(parent))
{
    m_host->setObjectName(QStringLiteral("detailHostingView"));
    m_host->setWidgetResizable(true);
    m_host->setFrameShape(QFrame::NoFrame);
    m_host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContents({C::NoAvailableBlueprints{}});
}

IntegrationsPreferencesDetailViewController::~IntegrationsPreferencesDetailViewController() = default;

void IntegrationsPreferencesDetailViewController::setContents(const IntegrationsDetailContents &contents)
{
    if (m_contents && *m_contents == contents)
        return;
    m_contents = contents;
    ++m_buildCount;
    QWidget *view = makeView(contents);
    if (QWidget *old = m_host->takeWidget())
        old->deleteLater();
    m_host->setWidget(view);
    m_hosted = view;
}

QWidget *IntegrationsPreferencesDetailViewController::makeView(const IntegrationsDetailContents &contents)
{
    // The screen shown before goes: its rows then do nothing.
    m_addList.reset();
    m_edit.reset();
    if (const auto *add = std::get_if<C::AddIntegration>(&contents.value)) {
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
        actions.isWebAppAvailable = [self] { return !self || !self->isWebAppAvailable || self->isWebAppAvailable(); };
        m_addList = std::make_unique<AddIntegrationViewController>(add->blueprints, std::move(actions));
        return m_addList->view();
    }
    if (const auto *configure = std::get_if<C::ConfigureIntegration>(&contents.value)) {
        m_edit = std::make_unique<EditIntegrationViewController>(configure->integration, configure->descriptor, configure->projects,
                                                                 configure->status);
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
    const IntegrationsDetailContents shown = *m_contents;
    m_contents.reset();
    setContents(shown);
}

bool IntegrationsPreferencesDetailViewController::addMacManagedIntegration(IntegrationDescriptor descriptor)
{
    if (!m_addList)
        return false;
    m_addList->addMacManagedIntegration(descriptor);
    return true;
}
