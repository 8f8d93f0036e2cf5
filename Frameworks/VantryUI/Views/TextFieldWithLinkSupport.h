#pragma once

#include "Frameworks/VantryUI/Views/Markdown.h"

#include <QLabel>
#include <QUrl>

namespace VantryUI {

// A read-only text that shows Markdown with links; a link opens through the workspace (the
// desktop's browser or mail program), never inside the application. The text may name the
// support page by the placeholder, which becomes a link to the address given.
class TextFieldWithLinkSupport : public QLabel {
    Q_OBJECT
public:
    static inline const QString supportLinkPlaceholder = QStringLiteral("{supportLink}");

    explicit TextFieldWithLinkSupport(QWidget *parent = nullptr);

    void setMarkdown(const QString &markdown, const TextAttributes &attributes = {});
    const QString &markdown() const { return m_markdown; }
    // Where the placeholder points, with its title.
    void setSupportLink(const QUrl &address, const QString &title);

    // Opens a link as a click on it does; answers whether the workspace took it.
    bool openLink(const QString &address);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_markdown;
    TextAttributes m_attributes;
    QUrl m_supportAddress;
    QString m_supportTitle;
};

} // namespace VantryUI
