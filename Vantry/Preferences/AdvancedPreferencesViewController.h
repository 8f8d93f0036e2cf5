#pragma once

#include "Vantry/Preferences/ColorPicker.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"

#include "Frameworks/VantryUI/ProjectColorPalette.h"

#include "Frameworks/VantryLegacy/PreferenceSetting.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

namespace VantryLegacy {
class MainAppPreferences;
}

// The "Advanced" pane of the preferences window: how Vantry is updated, the hour at which days
// wrap, the project colour schemes with a preview, and the sharing of usage data and crash
// reports (CrashReporting::UsageDataSharing, which all three programs read).
class AdvancedPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // The darkening step between the shades of a parent's colour that child projects take.
    static constexpr double childShadeStep = ProjectColorPalette::childShadeStep;

    explicit AdvancedPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("advanced"); }
    QString preferenceTitle() const override;

    VantryLegacy::MainAppPreferences &mainAppPreferences() const;
    // Automatic updates are on and this is no pre-release build. No control follows it: the
    // package manager updates Vantry, and the pane says so instead of offering a channel.
    bool mayConfigureUpdateChannel() const;
    // The settings mayConfigureUpdateChannel depends on.
    static const QSet<QString> &keyPathsForValuesAffectingMayConfigureUpdateChannel();

    // The colour of a hue in a top-level scheme; ProjectColorPalette's unless a test sets another.
    using ColorProvider = std::function<std::optional<QColor>(int integerHue, int colorScheme)>;
    void setColorProvider(ColorProvider provider);

    ColorPicker *topLevelProjectExampleColorPicker() const { return m_topLevelProjectExampleColorPicker; }
    ColorPicker *childProjectExampleColorPicker() const { return m_childProjectExampleColorPicker; }
    QComboBox *wrapDaysAtPopUpButton() const { return m_wrapDaysAtPopUpButton; }
    QLabel *automaticUpdatesLabel() const { return m_automaticUpdatesLabel; }
    static QString updatesExplanation();
    QLabel *privacyInfoLabel() const { return m_privacyInfoLabel; }

    // The explainer under the usage-data setting, as Markdown.
    static QString privacyExplainerMarkdown();

public Q_SLOTS:
    void updateColorPickers();

protected:
    QString iconSymbolName() const override { return QStringLiteral("gearshape.2"); }
    void loadView() override;
    void viewWillAppear() override;

private:
    ColorProvider m_colorProvider;
    QPointer<QLabel> m_privacyInfoLabel;
    QPointer<QComboBox> m_wrapDaysAtPopUpButton;
    QPointer<QLabel> m_wrapDaysAtLabel;
    QPointer<QLabel> m_automaticUpdatesLabel;
    QPointer<ColorPicker> m_topLevelProjectExampleColorPicker;
    QPointer<ColorPicker> m_childProjectExampleColorPicker;
};
