/*
 * Builds the whole screen once, in the constructor, as a header above a grid of cards inside a
 * scroll area. Hover travels in a loop: a card signals that the pointer came or went, the view
 * stores the id, then tells each card whether it is the one. The single stored id therefore
 * decides the highlight, not the cards.
 */
#include "Vantry/Shell/AcknowledgementsView.h"

#include "Vantry/Shell/Acknowledgement.h"
#include "Vantry/Shell/AcknowledgementCard.h"

#include "Platform/Foundation/Localization.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

AcknowledgementsView::AcknowledgementsView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("AcknowledgementsView"));
    // Keeps the content as wide as the viewport, which matters because there is no horizontal
    // scroll bar to reach anything wider.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 24, 24, 8);
    header->setSpacing(8);
    auto *title = new QLabel(VTR("Third-Party Software", "About Screen: Third-party software section title"));
    title->setObjectName(QStringLiteral("acknowledgementsTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(28);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    title->setTextFormat(Qt::PlainText);
    auto *intro = new QLabel(
        VTR("Vantry is made possible by these fantastic open-source projects:", "About Screen: Acknowledgements intro"));
    intro->setObjectName(QStringLiteral("acknowledgementsIntro"));
    QFont introFont = intro->font();
    introFont.setPixelSize(15);
    intro->setFont(introFont);
    intro->setAlignment(Qt::AlignHCenter);
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    intro->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title);
    header->addWidget(intro);
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 24, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    // Equal stretch keeps both columns the same width, and the small minimum below lets them
    // shrink with the window.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 10);
    grid->setColumnMinimumWidth(1, 10);
    const QList<Acknowledgement> &entries = Acknowledgement::all();
    for (int i = 0; i < entries.size(); ++i) {
        auto *card = new AcknowledgementCard(entries[i], m_hoveredCard == entries[i].id);
        connect(card, &AcknowledgementCard::hoverEntered, this, &AcknowledgementsView::cardEntered);
        connect(card, &AcknowledgementCard::hoverExited, this, &AcknowledgementsView::cardExited);
        // Fills the grid row by row: entry 0 goes to row 0, column 0, and entry 5 to row 2, column
        // 1.
        grid->addWidget(card, i / 2, i % 2);
        m_cards.append(card);
    }
    // The cards were made without a parent; this step hands them to the content widget, so m_cards
    // merely refers to them and must not delete them.
    column->addLayout(grid);
    column->addStretch(1);
    setWidget(content);
}

void AcknowledgementsView::cardEntered(const QUuid &id)
{
    setHoveredCard(id);
}

void AcknowledgementsView::cardExited(const QUuid &)
{
    // Leaving any card clears the hover, whichever card was entered last.
    setHoveredCard(std::nullopt);
}

void AcknowledgementsView::setHoveredCard(const std::optional<QUuid> &id)
{
    // Stored before the loop, which compares against it. An empty value equals no id, so clearing
    // the hover resets all cards.
    m_hoveredCard = id;
    for (AcknowledgementCard *card : m_cards)
        card->setHovered(m_hoveredCard == card->acknowledgement().id);
}
