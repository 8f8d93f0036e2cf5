/*
 * Turns key presses into a shortcut and shows it in a label with a clear button. A click, Space or
 * Return starts recording; from then on event() claims keys before the window's shortcuts see
 * them, and keyPressEvent() sorts them into cancel, clear or a candidate for recordShortcut(). The
 * validator has the last word on a candidate. Whatever changes the value or the recording state
 * ends in updateTitle(), which derives the label and the button from those two.
 */
#include "Vantry/Preferences/ShortcutRecorderView.h"

#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>

using Shortcuts::Shortcut;

ShortcutRecorderView::ShortcutRecorderView(QWidget *parent)
    : QWidget(parent), m_validator(std::make_unique<ShortcutValidator>()), m_label(new QLabel(this)), m_clearButton(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 2, 0);
    layout->addWidget(m_label, 1);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setText(QStringLiteral("×"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setAccessibleName(VTR("Clear Shortcut", "Preferences: Shortcut recorder: Accessibility title of the clear button."));
    connect(m_clearButton, &QToolButton::clicked, this, &ShortcutRecorderView::clearShortcut);
    layout->addWidget(m_clearButton);
    updateTitle();
}

ShortcutRecorderView::~ShortcutRecorderView() = default;

void ShortcutRecorderView::setShortcutValidator(std::unique_ptr<ShortcutValidator> validator)
{
    // Null brings back the default rules, so m_validator is never null and recordShortcut() can
    // use it unchecked.
    m_validator = validator ? std::move(validator) : std::make_unique<ShortcutValidator>();
}

void ShortcutRecorderView::setShortcutValue(const std::optional<Shortcut> &shortcut)
{
    // An invalid shortcut is stored as none, so a held value is one that updateTitle() can
    // display.
    m_shortcut = shortcut && shortcut->isValid() ? shortcut : std::nullopt;
    updateTitle();
}

void ShortcutRecorderView::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    // Keys reach only the focused widget, and losing the focus is what ends an abandoned
    // recording.
    if (recording)
        setFocus(Qt::MouseFocusReason);
    updateTitle();
}

bool ShortcutRecorderView::recordShortcut(const Shortcut &shortcut)
{
    QString explanation;
    // A refusal leaves recording on and the old shortcut in place, so the user can try other keys
    // at once.
    if (!m_validator->isShortcutValid(shortcut, &explanation)) {
        m_lastRefusal = explanation;
        setToolTip(explanation);
        return false;
    }
    m_lastRefusal.clear();
    setToolTip({});
    m_recording = false;
    m_shortcut = shortcut;
    updateTitle();
    // Sent after value, state and title are settled, so a listener that asks the view back gets
    // the new shortcut.
    Q_EMIT shortcutValueChanged(m_shortcut);
    return true;
}

void ShortcutRecorderView::clearShortcut()
{
    m_recording = false;
    // Clearing an empty recorder ends the recording but reports nothing, since the value did not
    // change.
    const bool had = m_shortcut.has_value();
    m_shortcut.reset();
    updateTitle();
    if (had)
        Q_EMIT shortcutValueChanged(m_shortcut);
}

bool ShortcutRecorderView::event(QEvent *event)
{
    // While recording every key is the shortcut being recorded, not one of the window's (Escape
    // and Ctrl+W would otherwise close the preferences).
    if (event->type() == QEvent::ShortcutOverride && m_recording) {
        // An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of triggering a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ShortcutRecorderView::keyPressEvent(QKeyEvent *event)
{
    if (!m_recording) {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
            setRecording(true);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // The keypad flag is dropped so that Ctrl+5 is the same shortcut from the number pad as from
    // the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return; // wait for the key that goes with the modifiers
    case Qt::Key_Escape:
        // Only Escape alone cancels. Ctrl+Escape leaves the switch and is offered to the validator
        // like other keys; Backspace and Delete below follow the same rule.
        if (modifiers == Qt::NoModifier) {
            setRecording(false);
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (modifiers == Qt::NoModifier) {
            clearShortcut();
            return;
        }
        break;
    default:
        break;
    }
    recordShortcut(Shortcut(key, Platform::modifierFlagsFromQt(modifiers)));
}

void ShortcutRecorderView::mousePressEvent(QMouseEvent *event)
{
    // A second click cancels the recording and keeps the old shortcut.
    setRecording(!m_recording);
    QWidget::mousePressEvent(event);
}

void ShortcutRecorderView::focusOutEvent(QFocusEvent *event)
{
    setRecording(false);
    QWidget::focusOutEvent(event);
}

void ShortcutRecorderView::updateTitle()
{
    if (m_recording)
        m_label->setText(VTR("Type Shortcut", "Preferences: Shortcut recorder: Placeholder while recording."));
    else if (m_shortcut)
        m_label->setText(
            QKeySequence(QKeyCombination(Platform::qtModifiersFromFlags(m_shortcut->modifierFlags), Qt::Key(m_shortcut->keyCode)))
                .toString(QKeySequence::NativeText));
    else
        m_label->setText(VTR("Record Shortcut", "Preferences: Shortcut recorder: Placeholder without a shortcut."));
    m_clearButton->setVisible(m_shortcut.has_value() && !m_recording);
}
