#pragma once

#include "Platform/AppKit/SymbolImage.h"

#include <QAbstractButton>

// How the About window's footer buttons look: a filled rounded rectangle with a thin border and
// a soft shadow, shrunk a little while pressed.
struct StyledButtonStyle {
    bool disableEffects = false;
    static constexpr qreal pressedScale = 0.98;
};

// A button with a symbol and a title drawn in StyledButtonStyle, label in the accent colour.
class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    StyledButton(const QString &title, const QString &symbolName, StyledButtonStyle style, QWidget *parent = nullptr);

    StyledButtonStyle buttonStyle() const { return m_style; }
    QString symbolName() const { return m_symbol.symbolName(); }
    // The scale the button is drawn at now.
    qreal currentScale() const { return isDown() ? StyledButtonStyle::pressedScale : 1.0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StyledButtonStyle m_style;
    Platform::SymbolImage m_symbol;
};
