#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace VantryUI {

class EmptyTimelineExplainerView;

// Told when the user's answer changes whether the timeline (or this explainer) should show.
class EmptyTimelineExplainerViewDelegate {
public:
    virtual ~EmptyTimelineExplainerViewDelegate() = default;
    virtual void updateTimelineVisibility() = 0;
};

// Stands in for the timeline when the chosen range is too long to draw one: says why, and
// offers to stop saying it (remembered in the preferences).
class EmptyTimelineExplainerView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyTimelineExplainerView(QWidget *parent = nullptr);

    void setDelegate(EmptyTimelineExplainerViewDelegate *delegate) { m_delegate = delegate; }
    EmptyTimelineExplainerViewDelegate *delegate() const { return m_delegate; }

    // Whether the user asked not to see the explainer again.
    static bool isHiddenByUser();

    QPushButton *hideButton() const { return m_hide; }
    // As the button does.
    void hideHint();

private:
    EmptyTimelineExplainerViewDelegate *m_delegate = nullptr;
    QLabel *m_text;
    QPushButton *m_hide;
};

} // namespace VantryUI
