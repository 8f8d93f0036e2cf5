#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace VantryUI {

// A plain area filled with one colour, asked again at every paint so that it follows the
// palette; the default is the window background.
class SolidBackgroundView : public QWidget {
    Q_OBJECT
public:
    using ColorProvider = std::function<QColor()>;
    explicit SolidBackgroundView(QWidget *parent = nullptr);
    explicit SolidBackgroundView(ColorProvider color, QWidget *parent = nullptr);

    void setColorProvider(ColorProvider color);
    QColor backgroundColor() const;

    // As a separator line: its thickness, its direction (0 a horizontal line, 1 a vertical one),
    // the direction on newer desktops (kept for callers that pass it), how far it fades into
    // the window background (0 not at all, 1 fully), and whether it stretches beyond the
    // content's insets (0 or 1).
    void setSeparatorSettings(double thickness, int orientation, int newerOrientation, double fade, int extendsToEdges);
    double thickness() const { return m_thickness; }
    int orientation() const { return m_orientation; }
    double fade() const { return m_fade; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ColorProvider m_color;
    double m_thickness = 0;
    int m_orientation = 0;
    double m_fade = 0;
};

// The main window's content background.
class MainWindowBackgroundView : public SolidBackgroundView {
    Q_OBJECT
public:
    explicit MainWindowBackgroundView(QWidget *parent = nullptr);
    // activeOnNewerDesktops is kept for callers that pass it; the background is the same.
    explicit MainWindowBackgroundView(bool activeOnNewerDesktops, QWidget *parent = nullptr);
};

} // namespace VantryUI
