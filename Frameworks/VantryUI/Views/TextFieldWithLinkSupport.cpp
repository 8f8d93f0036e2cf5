#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"

#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"

#include <QEvent>

namespace VantryUI {

TextFieldWithLinkSupport::TextFieldWithLinkSupport(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // The label opens nothing itself: links go through the workspace layer.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLabel::linkActivated, this, [this](const QString &link) { openLink(link); });
}

void TextFieldWithLinkSupport::setMarkdown(const QString &markdown, const TextAttributes &attributes)
{
    m_markdown = markdown;
    m_attributes = attributes;
    render();
}

void TextFieldWithLinkSupport::setSupportLink(const QUrl &address, const QString &title)
{
    m_supportAddress = address;
    m_supportTitle = title;
    render();
}

bool TextFieldWithLinkSupport::openLink(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid())
        return false;
    return Platform::Workspace::shared().open(url);
}

void TextFieldWithLinkSupport::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        render();
}

void TextFieldWithLinkSupport::render()
{
    QString source = m_markdown;
    if (source.contains(supportLinkPlaceholder)) {
        QString link;
        if (m_supportAddress.isValid()) {
            const QString title = m_supportTitle.isEmpty() ? VTR("Support", "Views: Link Text: Title of the link to the support page.")
                                                           : m_supportTitle;
            // The title is text, not Markdown.
            link = u'[' + markdownEscaped(title) + QStringLiteral("](") + m_supportAddress.toString(QUrl::FullyEncoded) + u')';
        }
        source.replace(supportLinkPlaceholder, link);
    }
    setText(markdownAttributed(source, m_attributes));
    setAccessibleName(markdownPlainText(source));
}

} // namespace VantryUI
