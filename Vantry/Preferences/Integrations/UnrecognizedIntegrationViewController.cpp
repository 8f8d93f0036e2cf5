/*
 * Builds a read-only page for one integration record, with a header above a message. The record is
 * taken by value at construction, so the page keeps showing that state even if the database
 * changes later. Whether webAppURL() yields an address for the record decides between the message
 * with a link and the one about the app's version.
 */
#include "Vantry/Preferences/Integrations/UnrecognizedIntegrationViewController.h"

#include "Frameworks/VantryIntegrations/IntegrationRecord.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UnrecognizedIntegrationViewController::UnrecognizedIntegrationViewController(VantryDatabase::Integration integration, QObject *parent)
    : QObject(parent), m_integration(std::move(integration))
{
}

QWidget *UnrecognizedIntegrationViewController::makeView() const
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("unrecognizedIntegration"));
    auto *layout = new QVBoxLayout(view);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(view);
    icon->setObjectName(QStringLiteral("iconView"));
    icon->setPixmap(Platform::SymbolImage::named(QStringLiteral("puzzlepiece")).icon().pixmap(32, 32));
    header->addWidget(icon);
    // The stored title, not the list's display title: an untitled record shows no title.
    const QString title = m_integration.title.value_or(QString());
    auto *titleLabel = new QLabel(title, view);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The title is stored data; with the label's automatic format, one that looks like markup
    // would be drawn as rich text instead of being shown as written.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(VantryUI::Appearance::fonts.bold());
    titleLabel->setAccessibleName(title);
    header->addWidget(titleLabel, 1);
    layout->addLayout(header);

    auto *message = new VantryUI::TextFieldWithLinkSupport(view);
    message->setObjectName(QStringLiteral("messageLabel"));
    // Full encoding turns a space in the address into %20, so that it cannot cut the Markdown link
    // target short. The other message has no link and is escaped, so that characters in a
    // translation are not read as Markdown.
    if (const auto url = VantryIntegrations::IntegrationRecord::webAppURL(m_integration))
        message->setMarkdown(
            VTRF("This integration is managed by the Vantry web app. [Click here](%@) to edit it there.",
                 "Integrations: Unrecognized: Text when the integration cannot be edited because it is managed by the web app.",
                 url->toString(QUrl::FullyEncoded)),
            {VantryUI::Appearance::fonts.system(), std::nullopt});
    else
        message->setMarkdown(VantryUI::markdownEscaped(
                                 VTR("You cannot edit this integration with your current version of Vantry.",
                                     "Integrations: Unrecognized: Text when the integration cannot be edited because the app is too old.")),
                             {VantryUI::Appearance::fonts.system(), std::nullopt});
    layout->addWidget(message);
    layout->addStretch(1);
    return view;
}
