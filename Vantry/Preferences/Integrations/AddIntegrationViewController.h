#pragma once

#include "Vantry/Preferences/Integrations/IntegrationBlueprints.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;

// A row of the add list that runs its handler when clicked anywhere outside its button, or
// activated from the keyboard (space or return while it has the focus). A row without a handler
// cannot be activated.
class ClickAbsorbingView : public QWidget {
    Q_OBJECT
public:
    explicit ClickAbsorbingView(QWidget *parent = nullptr);
    void setClickHandler(std::function<void()> handler);
    bool hasClickHandler() const { return bool(m_handler); }
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_handler;
};

// The kinds that can be added, one row each: icon, title, and the button or notice the
// blueprint supplies. Made for one array of blueprints and never rebuilt.
class AddIntegrationViewController : public QObject {
    Q_OBJECT
public:
    // What a "Configure" row sends to the pane: the integration to select.
    struct Sendable {
        std::optional<VantryDatabase::Identifier<VantryDatabase::Integration>> selectedIntegrationIdentifier;
    };

    // What the rows do, set by whoever shows the list (the detail area). Each is called with
    // the blueprint's own data; a row whose list has gone does nothing.
    struct Actions {
        std::function<void(const Sendable &)> selectIntegration;
        std::function<void(IntegrationDescriptor)> presentCreation;
        std::function<void(const QString &)> openWebApp;
        // Whether the web app can be reached; empty: it can.
        std::function<bool()> isWebAppAvailable;
    };

    AddIntegrationViewController(std::vector<DisplayableIntegrationBlueprint> blueprints, Actions actions, QObject *parent = nullptr);
    ~AddIntegrationViewController() override;

    const std::vector<DisplayableIntegrationBlueprint> &displayableIntegrationBlueprints() const { return m_blueprints; }
    // Built at the first call.
    QWidget *view();
    // The rows, in blueprint order (separators left out).
    QList<ClickAbsorbingView *> rows() const { return m_rows; }

    // Starts adding the first Mac-managed kind of that descriptor unless it is unavailable; a
    // configured kind, too, gets the creation sheet here.
    void addMacManagedIntegration(IntegrationDescriptor descriptor);

    using Action = std::function<void(const DisplayableIntegrationBlueprint &)>;
    // What activating a blueprint's row does; holds this list weakly.
    Action action(const DisplayableIntegrationBlueprint &blueprint);

private:
    void loadView();
    ClickAbsorbingView *makeRow(const DisplayableIntegrationBlueprint &blueprint, const Action &action);

    std::vector<DisplayableIntegrationBlueprint> m_blueprints;
    Actions m_actions;
    QPointer<QWidget> m_view;
    QBoxLayout *m_integrationsStack = nullptr;
    QList<ClickAbsorbingView *> m_rows;
};
