#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace VantryIntegrations {

// The settings of one integration run on this machine: its name, and the projects it brings.
// A newer version's integration, or one the system cannot run, is shown read-only with why.
// A changed name is posted as a configuration change (IntegrationNotifications).
class IntegrationEditingForm : public QWidget {
    Q_OBJECT
public:
    // kindTitle: the kind's title. notice: why the integration cannot be edited; empty when it can.
    IntegrationEditingForm(VantryDatabase::Integration integration, QString kindTitle,
                           std::vector<VantryDatabase::IntegrationProject> projects, QString notice, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QListWidget *projectList() const { return m_projects; }
    QLabel *noticeLabel() const { return m_notice; }

    // Posts the name in the field when it differs from the stored one; false when it is blank
    // (the field then shows the stored name again) or unchanged.
    bool commitName();

private:
    VantryDatabase::Integration m_integration;
    QLineEdit *m_name;
    QListWidget *m_projects;
    QLabel *m_notice;
};

} // namespace VantryIntegrations
