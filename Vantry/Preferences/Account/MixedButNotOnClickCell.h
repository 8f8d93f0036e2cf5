#pragma once

#include <QCheckBox>

// A checkbox that code can put into the mixed state ("not fetched yet") but that a click never
// puts there: a click turns on from off and from mixed, and off from on.
class MixedButNotOnClickCell : public QCheckBox {
    Q_OBJECT
public:
    explicit MixedButNotOnClickCell(QWidget *parent = nullptr);

    // The state a click sets, from the current state alone.
    static Qt::CheckState nextStateAfter(Qt::CheckState state);

protected:
    void nextCheckState() override;
};

// A ready checkbox around the cell, with the title. It allows the mixed state only once the
// caller asks for it (setTristate(true)); until then it is a plain two-state checkbox.
MixedButNotOnClickCell *makeMixedCheckbox(const QString &title, QWidget *parent = nullptr);
