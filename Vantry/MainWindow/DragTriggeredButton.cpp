#include "Vantry/MainWindow/DragTriggeredButton.h"

#include <QDragEnterEvent>
#include <QMimeData>

void DragTriggeredButton::registerForDraggedTypes(const QStringList &types)
{
    m_types = types;
    setAcceptDrops(!types.isEmpty());
}

void DragTriggeredButton::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    const bool registered = data
                            && std::any_of(m_types.cbegin(), m_types.cend(), [data](const QString &type) { return data->hasFormat(type); });
    // No drop here: the drag goes on to whatever the press opened.
    event->ignore();
    if (registered && isEnabled())
        click();
}
