#include "Vantry/Shell/FooterLinksView.h"

#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/MainApplicationServices.h"
#include "Vantry/Shell/StyledButton.h"

#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QUrlQuery>

FooterLinksView::FooterLinksView(QWidget *parent)
    : QWidget(parent), m_website(new StyledButton(VTR("Website", "About Screen: Button title to open Website"), QStringLiteral("safari"),
                                                  StyledButtonStyle{false})),
      m_contactSupport(new StyledButton(VTR("Contact Support", "About Screen: Button title to open support"), QStringLiteral("envelope"),
                                        StyledButtonStyle{false}))
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(24);
    row->addStretch(1);
    row->addWidget(m_website);
    row->addWidget(m_contactSupport);
    row->addStretch(1);

    connect(m_website, &QAbstractButton::clicked, this, [] { Platform::Workspace::shared().open(websiteURL()); });
    connect(m_contactSupport, &QAbstractButton::clicked, this, [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->createSupportRequest();
    });
}

QUrl FooterLinksView::websiteURL()
{
    QUrl url = MainApplicationServices::current().site.siteAddress;
    if (!url.isValid() || url.isEmpty())
        url = QUrl(QStringLiteral("https://norvaxel.info"));
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("ref=appCredits"));
    url.setFragment(QString());
    return url;
}
