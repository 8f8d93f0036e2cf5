/*
 * Lays two painted strips over the scroll area and fades them by comparing the visible range with
 * the document. Construction creates both strips at opacity 0 and then listens to the vertical
 * scroll bar and the viewport. Scrolling calls updateOverflowShadows(), and a viewport resize
 * first calls placeShadows() to move the strips. Both shadows go through animate(), which records
 * their target opacity in m_topAlpha and m_bottomAlpha.
 */
#include "Vantry/Shell/Layout/OverflowIndicatingScrollView.h"

#include "Vantry/Shell/Layout/BlockDrawingView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {

// The shared look of overflow shadows: what a bar just outside the view casts into it.
void drawOverflowShadow(QPainter &painter, const QRect &bounds, bool top)
{
    // The gradient runs from the outer edge inwards: down from 0 for the top strip, up from the
    // full height for the bottom one. In a strip 10 high the alpha falls from 56 at the edge to 18
    // at the middle and 0 at the inner side.
    QLinearGradient gradient(0, top ? 0 : bounds.height(), 0, top ? bounds.height() : 0);
    gradient.setColorAt(0, QColor(0, 0, 0, 56));
    gradient.setColorAt(0.5, QColor(0, 0, 0, 18));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.save();
    painter.fillRect(bounds, gradient);
    painter.restore();
}

} // namespace

OverflowIndicatingScrollView::OverflowIndicatingScrollView(QWidget *parent) : QScrollArea(parent)
{
    setUpOverflowShadows();
}

OverflowIndicatingScrollView::~OverflowIndicatingScrollView() = default;

void OverflowIndicatingScrollView::setUpOverflowShadows()
{
    m_topOverflowShadowView = new BlockDrawingView(this);
    m_topOverflowShadowView->setObjectName(QStringLiteral("topOverflowShadowView"));
    m_bottomOverflowShadowView = new BlockDrawingView(this);
    m_bottomOverflowShadowView->setObjectName(QStringLiteral("bottomOverflowShadowView"));
    m_top.view = m_topOverflowShadowView;
    m_bottom.view = m_bottomOverflowShadowView;
    setUpShadow(m_top, true);
    setUpShadow(m_bottom, false);

    // The visible area changes when the view scrolls and when the viewport is resized.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &OverflowIndicatingScrollView::updateOverflowShadows);
    viewport()->installEventFilter(this);
}

void OverflowIndicatingScrollView::setUpShadow(Shadow &shadow, bool top)
{
    BlockDrawingView *view = shadow.view;
    // Children of the scroll view itself, not of the content, so they stay put while it scrolls;
    // they only show, never take the mouse.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFixedHeight(shadowViewHeight);
    shadow.opacity = new QGraphicsOpacityEffect(view);
    shadow.opacity->setOpacity(0);
    view->setGraphicsEffect(shadow.opacity);
    shadow.animation = new QPropertyAnimation(shadow.opacity, "opacity", view);
    shadow.animation->setDuration(150);
    QPointer<OverflowIndicatingScrollView> weakSelf(this);
    view->setDraw([weakSelf, top, view](QPainter &painter, const QRect &) {
        if (weakSelf)
            drawOverflowShadow(painter, view->rect(), top);
    });
    view->raise();
}

void OverflowIndicatingScrollView::placeShadows()
{
    const QRect visible = viewport()->geometry();
    if (m_topOverflowShadowView) {
        m_topOverflowShadowView->setGeometry(visible.x(), visible.y(), visible.width(), shadowViewHeight);
        m_topOverflowShadowView->raise();
    }
    if (m_bottomOverflowShadowView) {
        // QRect::bottom() is the last row inside, hence the + 1: a viewport at 0 with height 300
        // puts the strip at 290.
        m_bottomOverflowShadowView->setGeometry(visible.x(), visible.bottom() + 1 - shadowViewHeight, visible.width(), shadowViewHeight);
        m_bottomOverflowShadowView->raise();
    }
}

void OverflowIndicatingScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeShadows();
}

bool OverflowIndicatingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Resize) {
        placeShadows();
        updateOverflowShadows();
    }
    // The base class watches the document widget through this same filter, so its answer must be
    // passed on.
    return QScrollArea::eventFilter(watched, event);
}

void OverflowIndicatingScrollView::updateOverflowShadows()
{
    const QWidget *document = widget();
    if (!document) {
        animate(m_top, m_topAlpha, 0);
        animate(m_bottom, m_bottomAlpha, 0);
        return;
    }
    // In the document's coordinates: the visible area starts at the scroll offset.
    const int visibleMinY = -document->y();
    // Scrolled by 40 with a viewport 300 high, the visible range is 40 to 340. A document 500 high
    // with no bottom margin then shows both shadows; at an offset of 200 the range ends at 500 and
    // the bottom one fades out.
    const int visibleMaxY = visibleMinY + viewport()->height();
    const int documentMinY = 0;
    const int documentMaxY = document->height();
    animate(m_top, m_topAlpha, documentMinY < visibleMinY ? 1 : 0);
    animate(m_bottom, m_bottomAlpha, visibleMaxY < documentMaxY + viewportMargins().bottom() ? 1 : 0);
}

void OverflowIndicatingScrollView::animate(Shadow &shadow, qreal &current, qreal target)
{
    // Compares with the target, not the momentary opacity, so repeated scroll steps do not restart
    // a running fade. A reversal at 0.4 starts from 0.4, which avoids a jump.
    if (current == target || !shadow.animation || !shadow.opacity)
        return;
    current = target;
    shadow.animation->stop();
    shadow.animation->setStartValue(shadow.opacity->opacity());
    shadow.animation->setEndValue(target);
    shadow.animation->start();
}
