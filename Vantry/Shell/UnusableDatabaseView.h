#pragma once

#include "Vantry/Shell/UnusableDatabase.h"

#include <QWidget>

// What the main window shows in place of its content while the database cannot be opened: the
// problem in plain words, with the path selectable for copying.
class UnusableDatabaseView : public QWidget {
    Q_OBJECT
public:
    explicit UnusableDatabaseView(const UnusableDatabase &failure, QWidget *parent = nullptr);
};
