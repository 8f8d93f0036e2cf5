/*
 * Makes a click switch between on and off whatever the state was before, and builds such boxes
 * with the title doubling as the accessible name.
 */
#include "Vantry/Preferences/Account/MixedButNotOnClickCell.h"

MixedButNotOnClickCell::MixedButNotOnClickCell(QWidget *parent) : QCheckBox(parent) { }

Qt::CheckState MixedButNotOnClickCell::nextStateAfter(Qt::CheckState state)
{
    return state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
}

void MixedButNotOnClickCell::nextCheckState()
{
    setCheckState(nextStateAfter(checkState()));
}

MixedButNotOnClickCell *makeMixedCheckbox(const QString &title, QWidget *parent)
{
    auto *box = new MixedButNotOnClickCell(parent);
    box->setTristate(false);
    // The horizontal policy alone is set; the vertical one is read back and kept.
    box->setSizePolicy(QSizePolicy::Preferred, box->sizePolicy().verticalPolicy());
    box->setText(title);
    box->setAccessibleName(title);
    return box;
}
