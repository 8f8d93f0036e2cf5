#pragma once

#include "Platform/AppKit/ViewController.h"

#include "Frameworks/VantryLegacy/PreferencesHolder.h"

#include <QStringList>
#include <QWidget>

// Shows a pane's view the way the window does and takes it away again, so that each call runs
// the pane's appearance hooks once.
inline void showPaneOnce(Platform::ViewController &pane)
{
    QWidget *view = pane.view();
    view->show();
    view->hide();
}

inline void removeKeys(VantryLegacy::PreferencesHolder &holder, const QStringList &keys)
{
    for (const QString &key : keys)
        holder.removeObject(key);
}
