#include "Vantry/Shell/CreditView.h"

#include "Platform/AppKit/Workspace.h"

#include <QHBoxLayout>
#include <QLabel>

CreditView::CreditView(Person person, QWidget *parent)
    : QWidget(parent), m_person(std::move(person)), m_role(new QLabel), m_name(new QLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    m_role->setTextFormat(Qt::PlainText);
    m_role->setText(m_person.role);
    m_role->setFixedWidth(140);
    m_role->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont headline = m_role->font();
    headline.setWeight(QFont::DemiBold);
    m_role->setFont(headline);
    m_role->setForegroundRole(QPalette::PlaceholderText);

    if (m_person.url) {
        // The name comes from outside the code's control of markup: escape it for the rich text.
        m_name->setTextFormat(Qt::RichText);
        m_name->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                            .arg(m_person.url->toString(QUrl::FullyEncoded).toHtmlEscaped(), m_person.name.toHtmlEscaped()));
        m_name->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(m_name, &QLabel::linkActivated, this, [](const QString &link) { Platform::Workspace::shared().open(QUrl(link)); });
    } else {
        m_name->setTextFormat(Qt::PlainText);
        m_name->setText(m_person.name);
    }
    row->addWidget(m_role);
    row->addWidget(m_name, 1);
}
