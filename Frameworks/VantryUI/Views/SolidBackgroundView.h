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

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ColorProvider m_color;
};

// The main window's content background.
class MainWindowBackgroundView : public SolidBackgroundView {
    Q_OBJECT
public:
    explicit MainWindowBackgroundView(QWidget *parent = nullptr);
};

} // namespace VantryUI
