#pragma once

#include "Vantry/Shell/Acknowledgement.h"

#include <QWidget>

// One acknowledgement as a card: an icon in a tinted circle, the name and the credit line. The
// whole card opens the entry's link when it has one. The screen that holds the cards decides
// which one is hovered.
class AcknowledgementCard : public QWidget {
    Q_OBJECT
public:
    AcknowledgementCard(Acknowledgement acknowledgement, bool isHovered, QWidget *parent = nullptr);

    const Acknowledgement &acknowledgement() const { return m_acknowledgement; }
    bool isHovered() const { return m_isHovered; }
    void setHovered(bool hovered);
    QString iconSymbolName() const { return acknowledgementIcon(m_acknowledgement.name); }
    bool isLink() const { return m_acknowledgement.url.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void hoverEntered(const QUuid &id);
    void hoverExited(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Acknowledgement m_acknowledgement;
    bool m_isHovered;
};
