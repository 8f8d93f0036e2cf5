#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A view that draws by calling its draw block, if it has one, with the area to repaint.
class BlockDrawingView : public QWidget {
    Q_OBJECT
public:
    using DrawBlock = std::function<void(QPainter &painter, const QRect &dirtyRect)>;

    explicit BlockDrawingView(QWidget *parent = nullptr) : QWidget(parent) { }

    const DrawBlock &draw() const { return m_draw; }
    void setDraw(DrawBlock draw)
    {
        m_draw = std::move(draw);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawBlock m_draw;
};
