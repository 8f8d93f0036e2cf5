#pragma once

#include <QList>
#include <QScrollArea>
#include <QUuid>

#include <optional>

class AcknowledgementCard;

// The acknowledgements screen: a title, an introduction and a two-column grid with one card per
// acknowledgement, in list order. It keeps which card the pointer is over.
class AcknowledgementsView : public QScrollArea {
    Q_OBJECT
public:
    explicit AcknowledgementsView(QWidget *parent = nullptr);

    std::optional<QUuid> hoveredCard() const { return m_hoveredCard; }
    const QList<AcknowledgementCard *> &cards() const { return m_cards; }

    // What the cards report as the pointer moves.
    void cardEntered(const QUuid &id);
    void cardExited(const QUuid &id);

private:
    void setHoveredCard(const std::optional<QUuid> &id);

    std::optional<QUuid> m_hoveredCard;
    QList<AcknowledgementCard *> m_cards;
};
