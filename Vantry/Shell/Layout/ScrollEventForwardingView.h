#pragma once

#include <QPointer>
#include <QWidget>

// Hands its wheel events to another view (held weakly); without one it handles them itself.
class ScrollEventForwardingView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollEventForwardingView(QWidget *parent = nullptr) : QWidget(parent) { }

    QWidget *scrollEventTarget() const { return m_scrollEventTarget; }
    void setScrollEventTarget(QWidget *target) { m_scrollEventTarget = target; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QWidget> m_scrollEventTarget;
};
