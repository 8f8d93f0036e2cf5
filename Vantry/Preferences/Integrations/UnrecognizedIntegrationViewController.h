#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"

#include <QObject>

class QLabel;
class QWidget;

namespace VantryUI {
class TextFieldWithLinkSupport;
}

// An integration this version cannot run or edit: its icon and stored title, and why it cannot
// be edited here, with a link to the web app when the web app manages it.
class UnrecognizedIntegrationViewController : public QObject {
    Q_OBJECT
public:
    explicit UnrecognizedIntegrationViewController(VantryDatabase::Integration integration, QObject *parent = nullptr);

    const VantryDatabase::Integration &integration() const { return m_integration; }
    // A new view each call; the caller owns it.
    QWidget *makeView() const;

private:
    VantryDatabase::Integration m_integration;
};
