#pragma once

#include "Vantry/Preferences/ColorPicker.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"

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

// The "Advanced" pane of the preferences window: updates and their channel, the hour at which days
// wrap, the project colour schemes with a preview, and the sharing of usage data.
class AdvancedPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // Update channel raw values.
    enum class UpdateChannel { release = 0, beta = 1 };
    static inline const VantryLegacy::PreferenceSetting<int> updateChannel{QStringLiteral("updateChannel"), int(UpdateChannel::release)};
    static inline const VantryLegacy::PreferenceSetting<bool> analyticsEnabled{QStringLiteral("analyticsEnabled"), true};
    // The darkening step between the shades of a parent's colour that child projects take.
    static constexpr double childShadeStep = 0.07647058823529412;

    explicit AdvancedPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("advanced"); }
    QString preferenceTitle() const override;

    VantryLegacy::MainAppPreferences &mainAppPreferences() const;
    // Automatic updates are on and this is no pre-release build.
    bool mayConfigureUpdateChannel() const;
    // The settings mayConfigureUpdateChannel depends on.
    static const QSet<QString> &keyPathsForValuesAffectingMayConfigureUpdateChannel();

    // The colour of a hue in a top-level scheme; ProjectColorPalette's unless a test sets another.
    using ColorProvider = std::function<std::optional<QColor>(int integerHue, int colorScheme)>;
    void setColorProvider(ColorProvider provider);

    ColorPicker *topLevelProjectExampleColorPicker() const { return m_topLevelProjectExampleColorPicker; }
    ColorPicker *childProjectExampleColorPicker() const { return m_childProjectExampleColorPicker; }
    QComboBox *wrapDaysAtPopUpButton() const { return m_wrapDaysAtPopUpButton; }
    QComboBox *updateChannelPopUpButton() const { return m_updateChannelPopUpButton; }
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
    void updateChannelEnabledState();

    ColorProvider m_colorProvider;
    QPointer<QLabel> m_privacyInfoLabel;
    QPointer<QComboBox> m_wrapDaysAtPopUpButton;
    QPointer<QLabel> m_wrapDaysAtLabel;
    QPointer<QComboBox> m_updateChannelPopUpButton;
    QPointer<ColorPicker> m_topLevelProjectExampleColorPicker;
    QPointer<ColorPicker> m_childProjectExampleColorPicker;
};
