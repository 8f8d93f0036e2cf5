#include "Vantry/Shell/GeneralInfoView.h"

#include "Vantry/Shell/CreditView.h"
#include "Vantry/Shell/FadingDivider.h"
#include "Vantry/Shell/FooterLinksView.h"
#include "Vantry/Shell/Person.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString infoText(const QString &key)
{
    const std::optional<QVariant> value = Platform::Bundle::main().objectForInfoDictionaryKey(key);
    if (!value || value->typeId() != QMetaType::QString)
        return QStringLiteral("N/A");
    return value->toString();
}

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QWidget *withSideInsets(QWidget *widget, int inset)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(inset, 0, inset, 0);
    layout->addWidget(widget);
    return holder;
}
} // namespace

QString GeneralInfoView::appShortVersion()
{
    return infoText(Platform::Bundle::ShortVersionKey);
}

QString GeneralInfoView::appBuildNumber()
{
    return infoText(Platform::Bundle::VersionKey);
}

QString GeneralInfoView::versionLine()
{
    return VTRF("Version %@ (Build %@)", "About Screen: Version and build number", appShortVersion(), appBuildNumber());
}

GeneralInfoView::GeneralInfoView(QWidget *parent) : QWidget(parent), m_version(nullptr), m_footer(new FooterLinksView)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(20);
    stack->addStretch(1);

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("applicationIcon"));
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull())
        appIcon = Platform::SymbolImage::named(QStringLiteral("clock")).icon();
    icon->setPixmap(appIcon.pixmap(128, 128));
    icon->setFixedSize(128, 128);
    icon->setAlignment(Qt::AlignCenter);
    auto *shadow = new QGraphicsDropShadowEffect(icon);
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    icon->setGraphicsEffect(shadow);
    stack->addWidget(icon, 0, Qt::AlignHCenter);

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(8);
    auto *name = plainLabel(VTR("Vantry", ""));
    QFont nameFont = name->font();
    nameFont.setPixelSize(36);
    nameFont.setBold(true);
    name->setFont(nameFont);
    m_version = plainLabel(versionLine());
    m_version->setObjectName(QStringLiteral("versionLine"));
    m_version->setForegroundRole(QPalette::PlaceholderText);
    nameBlock->addWidget(name);
    nameBlock->addWidget(m_version);
    stack->addLayout(nameBlock);

    auto *tagline = plainLabel(VTR("The best way to keep track of your time.", "About Screen: App tagline"));
    QFont taglineFont = tagline->font();
    taglineFont.setPixelSize(15);
    tagline->setFont(taglineFont);
    tagline->setWordWrap(true);
    tagline->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(withSideInsets(tagline, 30));

    stack->addWidget(new FadingDivider(0.1, 0.9, 30));
    auto *people = new QWidget;
    people->setObjectName(QStringLiteral("creditedPeople"));
    auto *rows = new QVBoxLayout(people);
    rows->setContentsMargins(30, 0, 30, 0);
    rows->setSpacing(12);
    for (const Person &person : Person::all())
        rows->addWidget(new CreditView(person));
    stack->addWidget(people);
    stack->addWidget(new FadingDivider(0.1, 0.9, 30));
    stack->addWidget(m_footer);
}

QList<CreditView *> GeneralInfoView::creditViews() const
{
    return findChildren<CreditView *>();
}
