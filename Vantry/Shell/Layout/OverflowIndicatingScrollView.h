#pragma once

#include "Vantry/Shell/Layout/BlockDrawingView.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>

// A vertically scrolling view that fades in a soft shadow at its top or bottom edge while
// content lies beyond that edge. The shadows sit over the visible area and do not scroll.
// They start hidden and follow the visible area's changes (scrolling, resizing).
class OverflowIndicatingScrollView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int shadowViewHeight = 10;
    // How far the bar that casts a shadow reaches beyond each side, and its height.
    static constexpr int leftAndRightShadowOverlap = 5;
    static constexpr int fillHeight = 5;

    explicit OverflowIndicatingScrollView(QWidget *parent = nullptr);
    ~OverflowIndicatingScrollView() override;

    BlockDrawingView *topOverflowShadowView() const { return m_topOverflowShadowView; }
    BlockDrawingView *bottomOverflowShadowView() const { return m_bottomOverflowShadowView; }
    // The opacity each shadow is heading for (0 or 1); the change itself animates.
    qreal topOverflowShadowAlpha() const { return m_topAlpha; }
    qreal bottomOverflowShadowAlpha() const { return m_bottomAlpha; }

    void updateOverflowShadows();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Shadow {
        QPointer<BlockDrawingView> view;
        QPointer<QGraphicsOpacityEffect> opacity;
        QPointer<QPropertyAnimation> animation;
    };
    void setUpOverflowShadows();
    void setUpShadow(Shadow &shadow, bool top);
    void placeShadows();
    static void animate(Shadow &shadow, qreal &current, qreal target);

    QPointer<BlockDrawingView> m_topOverflowShadowView;
    QPointer<BlockDrawingView> m_bottomOverflowShadowView;
    Shadow m_top;
    Shadow m_bottom;
    qreal m_topAlpha = 0;
    qreal m_bottomAlpha = 0;
};
