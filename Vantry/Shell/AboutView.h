#pragma once

#include <QTabWidget>

class AcknowledgementsView;
class GeneralInfoView;

// The About window's content: the About tab and the Acknowledgements tab. A new view starts on
// the About tab.
class AboutView : public QTabWidget {
    Q_OBJECT
public:
    enum Tag { aboutTab = 0, acknowledgementsTab = 1 };

    explicit AboutView(QWidget *parent = nullptr);

    int selectedTab() const { return currentIndex(); }
    void setSelectedTab(int tag) { setCurrentIndex(tag); }
    GeneralInfoView *generalInfoView() const { return m_general; }
    AcknowledgementsView *acknowledgementsView() const { return m_acknowledgements; }

    QSize sizeHint() const override { return {540, 548}; }

private:
    GeneralInfoView *m_general;
    AcknowledgementsView *m_acknowledgements;
};
