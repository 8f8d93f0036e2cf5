#pragma once

#include <QWidget>

// A view whose origin is its top-left corner (as every Qt widget's is); kept as its own type so
// that containers can say what they expect of their document view.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    explicit FlippedView(QWidget *parent = nullptr) : QWidget(parent) { }
    bool isFlipped() const { return true; }
};
