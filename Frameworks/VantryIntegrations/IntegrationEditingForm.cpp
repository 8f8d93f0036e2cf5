/*
 * Shows one integration and posts a rename when editing of the name ends. The form works on its
 * own copy of the record: commitName() compares the field with that copy, updates it and posts the
 * whole record. A notice locks the field and thereby stops commitName() too. The project list is
 * filled once, at construction.
 */
#include "Frameworks/VantryIntegrations/IntegrationEditingForm.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryIntegrations/IntegrationNotifications.h"
#include "Platform/Foundation/Localization.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace VantryIntegrations {

IntegrationEditingForm::IntegrationEditingForm(VantryDatabase::Integration integration, QString kindTitle,
                                               std::vector<VantryDatabase::IntegrationProject> projects, QString notice, QWidget *parent)
    : QWidget(parent), m_integration(std::move(integration))
{
    setObjectName(QStringLiteral("integrationEditingForm"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(kindTitle, this);
    heading->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAccessibleName(kindTitle);
    layout->addWidget(heading);

    m_notice = new QLabel(notice, this);
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setWordWrap(true);
    m_notice->setAccessibleName(notice);
    m_notice->setVisible(!notice.isEmpty());
    layout->addWidget(m_notice);

    auto *form = new QFormLayout;
    m_name = new QLineEdit(m_integration.title.value_or(QString()), this);
    m_name->setObjectName(QStringLiteral("nameField"));
    const QString nameTitle = VTR("Name:", "Integrations: Edit: Label of the field with the integration's name.");
    m_name->setAccessibleName(nameTitle);
    // Locked by the same test that shows the notice, so a locked field comes with its reason.
    m_name->setReadOnly(!notice.isEmpty());
    form->addRow(nameTitle, m_name);
    layout->addLayout(form);
    // The signal can come on Return and again when the focus leaves. The comparison with the
    // stored title keeps the second call from posting the same name again.
    connect(m_name, &QLineEdit::editingFinished, this, [this] { commitName(); });

    const QString projectsTitle = VTR("Projects:", "Integrations: Edit: Title of the list of projects the integration brings.");
    auto *projectsLabel = new QLabel(projectsTitle, this);
    layout->addWidget(projectsLabel);
    m_projects = new QListWidget(this);
    m_projects->setObjectName(QStringLiteral("projectList"));
    m_projects->setAccessibleName(projectsTitle);
    // A project without a title is listed by its external id, and as a blank row when it has
    // neither.
    for (const auto &project : projects)
        m_projects->addItem(project.title.value_or(project.externalID.value_or(QString())));
    if (projects.empty()) {
        auto *item = new QListWidgetItem(VTR("No projects yet", "Integrations: Edit: Placeholder of an empty project list."));
        // Without flags the row is disabled and cannot be selected. It still counts as an item, so
        // an empty project list has a count of 1.
        item->setFlags(Qt::NoItemFlags);
        m_projects->addItem(item);
    }
    layout->addWidget(m_projects, 1);
}

bool IntegrationEditingForm::commitName()
{
    if (m_name->isReadOnly())
        return false;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        // setText() does not emit editingFinished, so restoring the title does not lead back here.
        m_name->setText(m_integration.title.value_or(QString()));
        return false;
    }
    // A missing stored title equals no text, so the first name given to such a record is posted.
    if (name == m_integration.title)
        return false;
    // Updated before posting, because listeners run directly: a call back into commitName() then
    // finds nothing changed.
    m_integration.title = name;
    const VantryDatabase::Integration renamed = m_integration;
    IntegrationNotifications::shared().postConfigurationChanged(VantryDatabase::AnyEntityMutation(
        VTR("Rename Integration", "Integrations: Edit: Name of the change that renames an integration, as the undo menu shows it."),
        [renamed](VantryDatabase::DatabaseMutator &mutator, bool) { mutator.updateIntegration(renamed); }));
    return true;
}

} // namespace VantryIntegrations
