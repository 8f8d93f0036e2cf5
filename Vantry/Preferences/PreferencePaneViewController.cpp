#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

PreferencePaneViewController::PreferencePaneViewController(QObject *parent)
    : Platform::ViewController(parent)
{
}

Platform::SymbolImage PreferencePaneViewController::preferenceIcon() const
{
    const QString symbol = iconSymbolName();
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
