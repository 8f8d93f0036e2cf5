#pragma once

#include <QObject>

class QWidget;

// The detail area when nothing can be added: a centred placeholder.
class NoAvailableBlueprintsViewController : public QObject {
    Q_OBJECT
public:
    explicit NoAvailableBlueprintsViewController(QObject *parent = nullptr) : QObject(parent) { }
    // A new view each call; the caller owns it.
    QWidget *makeView() const;
};
