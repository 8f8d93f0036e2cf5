/*
 * Lays out a warning symbol, a title and an explanation, kept in the vertical middle by equal
 * stretches above and below. The texts are taken once in the constructor and the failure is not
 * kept, so another failure needs a new view.
 */
#include "Vantry/Shell/UnusableDatabaseView.h"

#include "Platform/AppKit/SymbolImage.h"

#include <QLabel>
#include <QVBoxLayout>

UnusableDatabaseView::UnusableDatabaseView(const UnusableDatabase &failure, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unusableDatabaseView"));
    setAccessibleName(failure.messageText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addStretch(1);

    auto *image = new QLabel(this);
    image->setPixmap(Platform::SymbolImage::named(QStringLiteral("exclamationmark.triangle")).icon().pixmap(64, 64));
    image->setAccessibleName(failure.messageText());
    layout->addWidget(image, 0, Qt::AlignHCenter);

    auto *title = new QLabel(failure.messageText(), this);
    title->setObjectName(QStringLiteral("unusableDatabaseTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    // A changed copy of the label's font keeps the inherited family.
    QFont font = title->font();
    font.setPointSize(18);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    auto *text = new QLabel(failure.informativeText(), this);
    text->setObjectName(QStringLiteral("unusableDatabaseText"));
    // The path comes from outside and is never markup.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // Together with the word wrap, this makes a long text grow downwards instead of across a wide
    // window.
    text->setMaximumWidth(520);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lets the label take focus by click or Tab, so the path can be selected and copied from the
    // keyboard.
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(failure.informativeText());
    layout->addWidget(text, 0, Qt::AlignHCenter);

    layout->addStretch(1);
}
