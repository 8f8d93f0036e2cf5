#pragma once

#include <QBoxLayout>
#include <QColor>
#include <QList>
#include <QMargins>
#include <QWidget>

#include <optional>

// A row or column of arranged views in three gravity areas (leading/top, centre, trailing/
// bottom), with edge insets and spacing: the stack view of the dashboard's cards.
class DashboardStackView : public QWidget {
    Q_OBJECT
public:
    enum class Gravity { leading, center, trailing };
    enum class Distribution { fill, fillEqually, gravityAreas };

    explicit DashboardStackView(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);
    ~DashboardStackView() override;

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }
    void setEdgeInsets(const QMargins &insets);
    QMargins edgeInsets() const { return m_insets; }
    void setDistribution(Distribution distribution);
    Distribution distribution() const { return m_distribution; }
    // Centres the arranged views across the stack's axis (vertical stacks: horizontally).
    void setCenteredAcross(bool centered);

    void addArrangedView(QWidget *view, Gravity gravity = Gravity::leading);
    void insertArrangedView(QWidget *view, int index, Gravity gravity = Gravity::leading);
    // Takes the view out of the stack and hands it back unparented.
    void removeArrangedView(QWidget *view);
    void removeAllArrangedViews();
    QList<QWidget *> arrangedViews() const;
    QList<QWidget *> views(Gravity gravity) const { return m_views[int(gravity)]; }
    Gravity gravityOf(QWidget *view) const;

    // A thin line of this colour along the bottom edge (the title row's underline).
    void setUnderlineColor(std::optional<QColor> color);
    std::optional<QColor> underlineColor() const { return m_underline; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void arrangedViewDestroyed(QObject *gone);
    void rebuild();

    Qt::Orientation m_orientation;
    int m_spacing = 8;
    QMargins m_insets;
    Distribution m_distribution = Distribution::fill;
    bool m_centeredAcross = false;
    QList<QWidget *> m_views[3];
    std::optional<QColor> m_underline;
};
