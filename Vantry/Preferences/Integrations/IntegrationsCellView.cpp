/*
 * Builds the widgets of one list row once and refills them on demand. The constructor lays out
 * icon, texts and warning sign, and configure() overwrites the content of each, so a cell can be
 * given another row without traces of the former one.
 */
#include "Vantry/Preferences/Integrations/IntegrationsCellView.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

IntegrationsCellView::IntegrationsCellView(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_name(new QLabel(this)), m_subtitle(new QLabel(this)), m_warning(new QLabel(this))
{
    setObjectName(identifier);
    // The list reads the row to assistive technology; the cell's parts would say it twice.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_icon->setFixedSize(24, 24);
    layout->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Names and labels are recorded data: shown as they are, never as markup.
    m_name->setTextFormat(Qt::PlainText);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_name->setFont(VantryUI::Appearance::fonts.system());
    m_subtitle->setFont(VantryUI::Appearance::fonts.small());
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    // The stretch of 1 hands all spare width to the texts, which keeps the warning sign at the
    // row's far end.
    layout->addLayout(texts, 1);
    m_warning->setText(QStringLiteral("⚠️"));
    m_warning->hide();
    layout->addWidget(m_warning);
}

void IntegrationsCellView::configure(const VantryIntegrations::IntegrationsViewModel &row)
{
    m_name->setText(row.name);
    m_name->setToolTip(row.name);
    m_subtitle->setText(row.label);
    m_subtitle->setToolTip(row.label);
    // Matches the label's fixed size; a QLabel does not scale its pixmap by default, so change
    // both together.
    m_icon->setPixmap(row.icon.pixmap(24, 24));
    m_warning->setVisible(row.status.showsWarning());
}
