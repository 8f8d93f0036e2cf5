#pragma once

#include "Vantry/Preferences/ShortcutValidator.h"

#include "Frameworks/Packages/Shortcuts/Shortcut.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

// Records one keyboard shortcut: click it, press the keys; Escape cancels, Backspace or Delete
// alone clear it, and so does the clear button. A shortcut that the validator refuses is not
// taken and its reason shows as the tool tip.
class ShortcutRecorderView : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorderView(QWidget *parent = nullptr);
    ~ShortcutRecorderView() override;

    // The package's styles; 0 is the default.
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }

    ShortcutValidator *shortcutValidator() const { return m_validator.get(); }
    void setShortcutValidator(std::unique_ptr<ShortcutValidator> validator);

    std::optional<Shortcuts::Shortcut> shortcutValue() const { return m_shortcut; }
    // Shows a value without reporting it.
    void setShortcutValue(const std::optional<Shortcuts::Shortcut> &shortcut);

    bool isRecording() const { return m_recording; }
    void setRecording(bool recording);
    // What a key press while recording does: the shortcut is taken when the validator accepts it.
    bool recordShortcut(const Shortcuts::Shortcut &shortcut);
    void clearShortcut();
    QString lastRefusal() const { return m_lastRefusal; }

Q_SIGNALS:
    // The user recorded, changed or cleared the shortcut.
    void shortcutValueChanged(const std::optional<Shortcuts::Shortcut> &shortcut);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateTitle();

    int m_style = 0;
    std::unique_ptr<ShortcutValidator> m_validator;
    std::optional<Shortcuts::Shortcut> m_shortcut;
    bool m_recording = false;
    QString m_lastRefusal;
    QLabel *m_label;
    QToolButton *m_clearButton;
};
