#pragma once

#include <QTabBar>

namespace VantryUI {

// A row of segments of which one is selected. A tab bar tells apart neither a change of its
// index made by code from one made by the user, nor a click on the selected tab from no click;
// segmentChosen does both: it reports every choice of the user and nothing else.
class SegmentedControl : public QTabBar {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    // Selects segment index as the user's choice; what an assistive technology's press does.
    void chooseSegment(int index);

Q_SIGNALS:
    // The user chose segment index: by a click (also on the selected segment), a key, the wheel
    // or a press through the accessibility interface. Setting the current index from code does
    // not report.
    void segmentChosen(int index);

protected:
    bool event(QEvent *event) override;

private:
    int m_clickedIndex = -1;
};

} // namespace VantryUI
