#include "Vantry/Preferences/Integrations/IntegrationsPreferencesDetailViewController.h"

#include "Frameworks/VantryIntegrations/IntegrationRecord.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using C = IntegrationsDetailContents;

namespace {

QLabel *label(const QString &text, QWidget *parent, const QFont &font = VantryUI::Appearance::fonts.system())
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    result->setWordWrap(true);
    result->setAccessibleName(text);
    return result;
}

QWidget *unrecognizedScreen(const VantryDatabase::Integration &integration)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("unrecognizedIntegration"));
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(label(integration.title.value_or(integration.descriptor), view, VantryUI::Appearance::fonts.bold()));
    auto *message = new VantryUI::TextFieldWithLinkSupport(view);
    message->setObjectName(QStringLiteral("messageLabel"));
    if (const auto url = VantryIntegrations::IntegrationRecord::webAppURL(integration))
        message->setMarkdown(VTRF("This integration is managed by the Vantry web app. [Click here](%@) to edit it there.",
                                  "Integrations: Unrecognized: Text when the integration cannot be edited because it is managed by the web app.",
                                  url->toString(QUrl::FullyEncoded)),
                             {VantryUI::Appearance::fonts.system(), std::nullopt});
    else
        message->setMarkdown(VantryUI::markdownEscaped(VTR("You cannot edit this integration with your current version of Vantry.",
                                                           "Integrations: Unrecognized: Text when the integration cannot be edited because the app is too old.")),
                             {VantryUI::Appearance::fonts.system(), std::nullopt});
    layout->addWidget(message);
    layout->addStretch(1);
    return view;
}

// Stands in for the editing form of a kind: what the integration offers, read-only.
QWidget *editScreen(const C::ConfigureIntegration &configure)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("editIntegration"));
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(label(IntegrationDescriptorMetadata::of(configure.descriptor).title, view, VantryUI::Appearance::fonts.bold()));
    if (configure.status.statusCase == IntegrationStatus::Case::outdated)
        layout->addWidget(label(VTR("This integration was set up by a newer version of Vantry.",
                                    "Integrations: Edit: Notice that the integration's settings come from a newer version."),
                                view));
    for (const auto &project : configure.projects)
        layout->addWidget(label(project.title.value_or(project.externalID.value_or(QString())), view));
    layout->addStretch(1);
    return view;
}

QWidget *placeholder()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("noAvailableBlueprints"));
    auto *layout = new QVBoxLayout(view);
    layout->addStretch(1);
    for (QLabel *text : {label(VTR("No additional integrations available",
                                   "Preferences: Integrations: Placeholder title when no more integrations can be added."),
                               view, VantryUI::Appearance::fonts.heading()),
                         label(VTR("Please pick an existing integration on the left to configure it.",
                                   "Preferences: Integrations: Placeholder detail text when no more integrations can be added."),
                               view)}) {
        text->setAlignment(Qt::AlignCenter);
        text->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(text);
    }
    layout->addStretch(1);
    return view;
}

} // namespace

IntegrationsPreferencesDetailViewController::IntegrationsPreferencesDetailViewController(QWidget *parent)
    : QObject(parent), m_host(new QScrollArea(parent))
{
    m_host->setObjectName(QStringLiteral("detailHostingView"));
    m_host->setWidgetResizable(true);
    m_host->setFrameShape(QFrame::NoFrame);
    setContents({C::NoAvailableBlueprints{}});
}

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
    if (const auto *add = std::get_if<C::AddIntegration>(&contents.value))
        return makeAddList(add->blueprints);
    if (const auto *configure = std::get_if<C::ConfigureIntegration>(&contents.value))
        return editScreen(*configure);
    if (const auto *unrecognized = std::get_if<C::UnrecognizedIntegration>(&contents.value))
        return unrecognizedScreen(unrecognized->integration);
    return placeholder();
}

QWidget *IntegrationsPreferencesDetailViewController::makeAddList(const std::vector<DisplayableIntegrationBlueprint> &blueprints)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("addIntegration"));
    auto *layout = new QVBoxLayout(view);
    QPointer<IntegrationsPreferencesDetailViewController> self(this);
    for (const DisplayableIntegrationBlueprint &blueprint : blueprints) {
        auto *row = new QWidget(view);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        QString title;
        QString actionTitle;
        std::function<void()> action;
        bool actionable = true;
        if (const auto *mac = std::get_if<MacManagedIntegrationBlueprint>(&blueprint)) {
            title = IntegrationDescriptorMetadata::of(mac->descriptor).title;
            actionTitle = mac->actionTitle();
            actionable = mac->isActionable();
            const MacManagedIntegrationBlueprint copy = *mac;
            action = [self, copy] {
                if (!self)
                    return;
                if (const auto *configure = std::get_if<MacManagedIntegrationBlueprint::Configure>(&copy.availableAction)) {
                    if (self->selectIntegration)
                        self->selectIntegration(configure->identifier);
                } else if (std::holds_alternative<MacManagedIntegrationBlueprint::Add>(copy.availableAction)) {
                    if (self->addIntegration)
                        self->addIntegration(copy.descriptor);
                }
            };
        } else {
            const auto &web = std::get<WebManagedIntegrationBlueprint>(blueprint);
            title = web.title;
            actionTitle = web.actionTitle();
            action = [self] {
                if (self && self->openWebApp)
                    self->openWebApp(WebManagedIntegrationBlueprint::targetURL());
            };
        }
        rowLayout->addWidget(label(title, row));
        rowLayout->addStretch(1);
        const bool enabled = std::holds_alternative<MacManagedIntegrationBlueprint>(blueprint) || !isWebAppAvailable ||
                             isWebAppAvailable();
        if (actionable) {
            auto *button = new QPushButton(actionTitle, row);
            button->setAccessibleName(actionTitle + QStringLiteral(" ") + title);
            button->setEnabled(enabled);
            connect(button, &QPushButton::clicked, row, action);
            rowLayout->addWidget(button);
        } else {
            QLabel *notice = label(actionTitle, row, VantryUI::Appearance::fonts.small());
            notice->setForegroundRole(QPalette::PlaceholderText);
            rowLayout->addWidget(notice);
        }
        layout->addWidget(row);
    }
    layout->addStretch(1);
    return view;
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
    const auto *add = m_contents ? std::get_if<C::AddIntegration>(&m_contents->value) : nullptr;
    if (!add)
        return false;
    for (const DisplayableIntegrationBlueprint &blueprint : add->blueprints)
        if (const auto *mac = std::get_if<MacManagedIntegrationBlueprint>(&blueprint); mac && mac->descriptor == descriptor) {
            if (!mac->isActionable())
                return false;
            if (addIntegration)
                addIntegration(descriptor);
            return true;
        }
    return false;
}
