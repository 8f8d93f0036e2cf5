#include "Platform/AppKit/Appearance.h"

#include <QEvent>
#include <QGuiApplication>

namespace Platform {

Appearance::Appearance() : m_name(nameFor(QGuiApplication::palette()))
{
    qApp->installEventFilter(this);
}

Appearance &Appearance::shared()
{
    // Parented to the application so that it goes away with it.
    static Appearance *appearance = [] {
        auto *created = new Appearance;
        created->setParent(qApp);
        return created;
    }();
    return *appearance;
}

Appearance::Name Appearance::nameFor(const QPalette &palette)
{
    const int background = palette.color(QPalette::Active, QPalette::Window).lightness();
    const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
    return background < text ? Name::Dark : Name::Light;
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        reevaluate();
    return QObject::eventFilter(watched, event);
}

void Appearance::reevaluate()
{
    const Name now = nameFor(QGuiApplication::palette());
    if (now == m_name)
        return;
    m_name = now;
    Q_EMIT changed(now);
}

} // namespace Platform
