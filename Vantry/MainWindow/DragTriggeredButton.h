#pragma once

#include <QStringList>
#include <QToolButton>

// A button that presses itself when a drag of one of its registered types enters it, so that
// what it opens (the filters popover) is there to take the drop. It never takes the drop itself.
class DragTriggeredButton : public QToolButton {
    Q_OBJECT
public:
    explicit DragTriggeredButton(QWidget *parent = nullptr) : QToolButton(parent) { }

    // The drag types that press the button; none leaves drags alone.
    void registerForDraggedTypes(const QStringList &types);
    const QStringList &registeredDraggedTypes() const { return m_types; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    QStringList m_types;
};
