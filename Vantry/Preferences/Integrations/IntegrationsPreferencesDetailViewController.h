#pragma once

#include "Vantry/Preferences/Integrations/AddIntegrationViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesInteractor.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class EditIntegrationViewController;
class VerticallyScrollingContainerController;

// The detail area of the integrations pane: the add list, the placeholder when nothing can be
// added, an integration's settings or the screen for one this version cannot edit. Setting equal
// contents keeps the shown screen (and what the user typed into it). The screens scroll vertically
// in the shared container, from the top and at least as tall as the area.
class IntegrationsPreferencesDetailViewController : public QObject, public IntegrationsDetailDisplay {
    Q_OBJECT
public:
    explicit IntegrationsPreferencesDetailViewController(QWidget *parent);
    ~IntegrationsPreferencesDetailViewController() override;

    QWidget *detailHostingView() const;
    VerticallyScrollingContainerController *container() const { return m_container; }
    const std::optional<IntegrationsDetailContents> &contents() const { return m_contents; }
    void setContents(const IntegrationsDetailContents &contents) override;
    // The widget now shown, and how many times one was built.
    QWidget *hostedView() const { return m_hosted; }
    int buildCount() const { return m_buildCount; }
    // The add list while one is shown.
    AddIntegrationViewController *addList() const { return m_addList.get(); }
    EditIntegrationViewController *editScreen() const { return m_edit.get(); }

    // The database the edit screen's form works on; null: the edit screen stays empty.
    VantryDatabase::PotentiallyMutableDatabase *database = nullptr;

    // What the add list's rows do.
    std::function<void(VantryDatabase::Identifier<VantryDatabase::Integration>)> selectIntegration;
    std::function<void(IntegrationDescriptor)> addIntegration;
    std::function<void(const QString &)> openWebApp;
    // Whether the web app can be reached (sync is available); without it the rows of
    // web-managed kinds cannot be activated. Empty: reachable.
    std::function<bool()> isWebAppAvailable;
    // Rebuilds a shown add list after the web app became reachable or unreachable.
    void refreshWebAppAvailability();

    // Starts adding a kind the add list shows (a link named it); answers whether the add list
    // was shown.
    bool addMacManagedIntegration(IntegrationDescriptor descriptor);

private:
    QWidget *makeView(const IntegrationsDetailContents &contents);

    VerticallyScrollingContainerController *m_container;
    QPointer<QWidget> m_hosted;
    std::unique_ptr<AddIntegrationViewController> m_addList;
    std::unique_ptr<EditIntegrationViewController> m_edit;
    std::optional<IntegrationsDetailContents> m_contents;
    int m_buildCount = 0;
};
