/*
 * Ties check boxes and pop-ups to stored values and gives a pane a simple view with its title.
 * Each binding leaves a refresh closure in m_bindings that reads the store and updates the control
 * with its signals blocked. A change by the user runs write and then the same closure, so the
 * control ends up showing what the store holds. refreshBindings() runs the closures again in the
 * order of binding.
 */
#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

PreferencePaneViewController::PreferencePaneViewController(QObject *parent) : Platform::ViewController(parent) { }

Platform::SymbolImage PreferencePaneViewController::preferenceIcon() const
{
    const QString symbol = iconSymbolName();
    // A pane without a symbol gets a default-made image; no lookup with an empty name takes place.
    if (symbol.isEmpty())
        return {};
    return Platform::SymbolImage::named(symbol, preferenceTitle());
}

void PreferencePaneViewController::loadView()
{
    // The pane's settings are laid out by the preferences subsystem; until then the pane shows
    // its title so that the window and its navigation work end to end.
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setMinimumSize(700, 200);
    auto *layout = new QVBoxLayout(view);
    auto *heading = new QLabel(preferenceTitle(), view);
    heading->setObjectName(QStringLiteral("paneTitle"));
    layout->addWidget(heading, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch();
    setView(view);
}

QCheckBox *PreferencePaneViewController::makeBoundCheckBox(const QString &title, std::function<bool()> read,
                                                           std::function<void(bool)> write, QWidget *parent)
{
    auto *box = new QCheckBox(title, parent);
    // The parent widget may delete the box while m_bindings still holds the closure; the guarded
    // pointer is null then and the refresh does nothing.
    QPointer<QCheckBox> guarded(box);
    auto refresh = [guarded, read] {
        if (!guarded)
            return;
        // setChecked() emits toggled on a change, so without the blocker a refresh would write the
        // value back.
        const QSignalBlocker blocker(guarded);
        guarded->setChecked(read());
    };
    m_bindings.append(refresh);
    refresh();
    connect(box, &QCheckBox::toggled, this, [write = std::move(write), refresh](bool on) {
        write(on);
        // The store may refuse (a login item that cannot be written): show what holds.
        refresh();
    });
    return box;
}

void PreferencePaneViewController::bindPopUp(QComboBox *popUp, std::function<int()> read, std::function<void(int)> write)
{
    QPointer<QComboBox> guarded(popUp);
    auto refresh = [guarded, read] {
        if (!guarded)
            return;
        const QSignalBlocker blocker(guarded);
        // findData() gives -1 for a value without an item, and index -1 clears the selection.
        guarded->setCurrentIndex(guarded->findData(read()));
    };
    m_bindings.append(refresh);
    refresh();
    // activated comes from a choice by the user, not from setCurrentIndex(). An item without data
    // writes nothing, and the refresh puts the stored choice back.
    connect(popUp, &QComboBox::activated, this, [guarded, write = std::move(write), refresh](int index) {
        if (!guarded)
            return;
        const QVariant data = guarded->itemData(index);
        if (data.isValid())
            write(data.toInt());
        refresh();
    });
}

void PreferencePaneViewController::refreshBindings()
{
    for (const auto &refresh : m_bindings)
        refresh();
}
