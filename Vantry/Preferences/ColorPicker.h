/*
 * Shows a list of colours at a fixed size and reports clicks by index, keeping no selection of its
 * own, so the receiver decides what a pick means.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// A row of colour swatches; a click picks one while interaction is enabled.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget *parent = nullptr);

    const QList<QColor> &colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);

    bool interactionEnabled() const { return m_interactionEnabled; }
    void setInteractionEnabled(bool enabled);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The index is valid in colors() at the time of the click.
    void colorPicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static constexpr int swatchSize = 16;
    static constexpr int spacing = 4;

    QList<QColor> m_colors;
    bool m_interactionEnabled = true;
};
