#pragma once

#include <QWidget>

// A horizontal line that fades in from the left and out towards the right: fully drawn between
// the fractions fadeInEnd and fadeOutStart of the width, at most maximumInset points from either
// side before fading.
class FadingDivider : public QWidget {
public:
    FadingDivider(qreal fadeInEnd, qreal fadeOutStart, qreal maximumInset, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {200, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fadeInEnd;
    qreal m_fadeOutStart;
    qreal m_maximumInset;
};
