#pragma once

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"

#include "Platform/AppKit/ViewController.h"

#include <QString>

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
};
