#pragma once

#include "Vantry/Shell/Layout/EdgeMask.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Insets in points: positive values move the pinned view inwards on every side.
struct EdgeInsets {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Keeps a widget's edges at fixed distances from another widget's edges (in practice its parent)
// as that widget resizes: the edge-pinning of the views built in code. An edge that is not
// pinned keeps the widget's own size on that axis. Pinning again adds to the earlier pins; a
// later pin of the same edge replaces the earlier one.
class EdgePinning : public QObject {
    Q_OBJECT
public:
    enum class Edge { leading, trailing, top, bottom };
    struct Pin {
        Edge edge;
        // leading and top: the inset; trailing and bottom: minus the inset.
        int constant;
        friend bool operator==(const Pin &, const Pin &) = default;
    };

    // The pins made so far on view, in the order leading, trailing, top, bottom of each call.
    static QList<Pin> pins(const QWidget *view);
    // Whether pinEdges has taken over view's geometry (also after an empty mask).
    static bool isManaged(const QWidget *view);

    // Lays the view out again from its pins.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void pinEdges(QWidget *view, QWidget *other, EdgeMask edges, EdgeInsets insets);
    EdgePinning(QWidget *view, QWidget *other);
    static EdgePinning *of(const QWidget *view);

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_other;
    QList<Pin> m_pins;
};

// Pins view to the chosen edges of other with insets. The left inset always goes to the leading
// edge and the right to the trailing one.
void pinEdges(QWidget *view, QWidget *other, EdgeMask edges, EdgeInsets insets = {});
