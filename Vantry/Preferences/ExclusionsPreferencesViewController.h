#pragma once

#include "Vantry/Preferences/PredicateEditorViewController.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The "Exclusions" pane: the rules of what is not recorded, edited with the predicate editor over
// the helper's exclusions.
class ExclusionsPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // db may be null while no database is open.
    explicit ExclusionsPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("exclusions"); }
    QString preferenceTitle() const override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

    QLabel *infoLabel() const { return m_infoLabel; }
    QWidget *predicateEditorContainer() const { return m_predicateEditorContainer; }
    PredicateEditorViewController &predicateEditorController() const { return *m_predicateEditorController; }
    bool isFirstAppearance() const { return m_firstAppearance; }

    // The help page the explainer links to.
    static QUrl documentationURL();
    // Links the first occurrence of the localized link text in the label's text to
    // documentationURL; a text without it is left as it is. Answers whether it linked.
    static bool linkDocumentationWord(QLabel &label);

protected:
    QString iconSymbolName() const override { return QStringLiteral("nosign"); }
    void loadView() override;
    void viewWillAppear() override;

private:
    void awakeFromNib();

    VantryDatabase::PotentiallyMutableDatabase *m_db;
    QPointer<QLabel> m_infoLabel;
    QPointer<QWidget> m_predicateEditorContainer;
    PredicateEditorViewController *m_predicateEditorController;
    bool m_firstAppearance = true;
};
