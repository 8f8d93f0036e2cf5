#pragma once

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"

#include "Platform/AppKit/ViewController.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QWidget;

// What every pane of the preferences window shares: its identity (an identifier under
// paneIdentifierPrefix, a localized title, a symbol) and a view of a fixed width.
class PreferencePaneViewController : public Platform::ViewController, public PreferencesWindow::PreferencePane {
    Q_OBJECT
public:
    static inline const QString paneIdentifierPrefix = QStringLiteral("info.norvaxel.Vantry2.preferences.");

    // The pane's own name, the part of the identifier after the prefix ("general").
    virtual QString paneName() const = 0;

    QString preferenceIdentifier() const override { return paneIdentifierPrefix + paneName(); }
    // Made anew on each request; the title is its accessibility description.
    Platform::SymbolImage preferenceIcon() const override;

protected:
    explicit PreferencePaneViewController(QObject *parent = nullptr);

    // The symbol of the toolbar item; empty for none.
    virtual QString iconSymbolName() const = 0;
    void loadView() override;

    // Ties a control to a stored value: the control shows read() now and after every
    // refreshBindings(), and a change the user makes goes to write() at once.
    QCheckBox *makeBoundCheckBox(const QString &title, std::function<bool()> read, std::function<void(bool)> write, QWidget *parent);
    // Items carry their values as item data; a stored value without item selects nothing.
    void bindPopUp(QComboBox *popUp, std::function<int()> read, std::function<void(int)> write);
    // Every bound control reads its value again, so that changes made elsewhere show.
    void refreshBindings();

private:
    QList<std::function<void()>> m_bindings;
};
