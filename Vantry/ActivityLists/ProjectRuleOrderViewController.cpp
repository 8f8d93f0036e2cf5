#include "Vantry/ActivityLists/ProjectRuleOrderViewController.h"

#include "Platform/Foundation/Localization.h"

#include <QLabel>
#include <QVBoxLayout>

ProjectRuleOrderViewController::ProjectRuleOrderViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent)
    : Platform::ViewController(parent), m_db(db)
{
}

QString ProjectRuleOrderViewController::preferenceIdentifier() const
{
    return QStringLiteral("info.norvaxel.Vantry2.preferences.projectRuleOrder");
}

QString ProjectRuleOrderViewController::preferenceTitle() const
{
    return VTR("Rule Order", "Preferences: Project Rule Order: Title of the preferences pane.");
}

Platform::SymbolImage ProjectRuleOrderViewController::preferenceIcon() const
{
    return Platform::SymbolImage::named(QStringLiteral("list.bullet.rectangle"), preferenceTitle());
}

void ProjectRuleOrderViewController::loadView()
{
    // The rule list itself belongs to the project rule editor; the pane shows its title until then.
    auto *view = new QWidget;
    view->setMinimumSize(700, 200);
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(preferenceTitle(), view), 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch();
    setView(view);
}
