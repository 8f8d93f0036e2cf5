/*
 * Holds the state of a tray item and mirrors it to the desktop's tray. The setters here store a
 * value and call refresh(), which emits changed() and then updates the tray icon, creating it when
 * first needed. The title reaches the tray through titleWidthLimit(), displayTitle() and
 * effectiveToolTip(), and clicks come back through the icon's activated signal.
 */
#include "Platform/AppKit/StatusItem.h"

#include "Platform/AppKit/Menu.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QSystemTrayIcon>

namespace Platform {

StatusItem::StatusItem(qreal length, QObject *parent) : QObject(parent), m_length(length) { }

StatusItem::~StatusItem() = default;

void StatusItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    refresh();
}

void StatusItem::setImage(const SymbolImage &image)
{
    if (m_image == image)
        return;
    m_image = image;
    refresh();
}

void StatusItem::setToolTip(const QString &toolTip)
{
    if (m_toolTip == toolTip)
        return;
    m_toolTip = toolTip;
    refresh();
}

void StatusItem::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    refresh();
}

void StatusItem::setAppearsDisabled(bool disabled)
{
    if (m_appearsDisabled == disabled)
        return;
    m_appearsDisabled = disabled;
    refresh();
}

void StatusItem::setLength(qreal length)
{
    if (m_length == length)
        return;
    m_length = length;
    refresh();
}

void StatusItem::setMaximumWidth(std::optional<int> width)
{
    if (m_maximumWidth == width)
        return;
    m_maximumWidth = width;
    refresh();
}

QFont StatusItem::font() const
{
    return m_font ? *m_font : QApplication::font("QMenu");
}

void StatusItem::setFont(const QFont &font)
{
    m_font = font;
    refresh();
}

void StatusItem::setMenu(std::shared_ptr<Menu> menu)
{
    m_menu = std::move(menu);
    refresh();
}

// The smaller of the two limits wins, and the negative length constants set none. With a maximum
// of 120, a length of 100 and an image, the title gets 100 - 8 - 20 = 72; a width too small for
// the padding gives 0, not a negative number.
std::optional<int> StatusItem::titleWidthLimit() const
{
    std::optional<int> width = m_maximumWidth;
    if (m_length >= 0)
        width = width ? qMin(*width, qRound(m_length)) : qRound(m_length);
    if (!width)
        return std::nullopt;
    int room = *width - 2 * HorizontalPadding;
    if (!m_image.isNull())
        room -= ImageSize + ImageSpacing;
    return qMax(0, room);
}

QString StatusItem::displayTitle() const
{
    const auto limit = titleWidthLimit();
    if (!limit || m_title.isEmpty())
        return m_title;
    return QFontMetrics(font()).elidedText(m_title, Qt::ElideMiddle, *limit);
}

QString StatusItem::effectiveToolTip() const
{
    const QString shown = displayTitle();
    if (shown.isEmpty())
        return m_toolTip;
    // A tool tip equal to the full title would only repeat it, even where the shown title is
    // shortened.
    if (m_toolTip.isEmpty() || m_toolTip == m_title)
        return shown;
    return shown + QLatin1Char('\n') + m_toolTip;
}

void StatusItem::performClick()
{
    if (m_menu) {
        m_menu->simulateOpen();
        return;
    }
    Q_EMIT clicked();
}

void StatusItem::removeFromStatusBar()
{
    m_inStatusBar = false;
    refresh();
}

QIcon StatusItem::trayIconImage() const
{
    QIcon icon = m_image.isNull() ? SymbolImage::bundledIcon(QStringLiteral("clock")) : m_image.icon();
    if (!m_appearsDisabled)
        return icon;
    // Trays draw only the normal mode, so a dimmed item carries the disabled rendering.
    QIcon dimmed;
    for (int size : {16, 22, 24, 32, 48}) {
        dimmed.addPixmap(icon.pixmap(QSize(size, size), QIcon::Disabled));
    }
    return dimmed;
}

void StatusItem::refresh()
{
    // Emitted before the early returns below, so listeners hear of changes even when there is no
    // tray.
    Q_EMIT changed();
    if (!m_inStatusBar || !m_visible) {
        if (m_tray)
            m_tray->hide();
        return;
    }
    // Asking whether a tray exists costs a round trip; once there is an icon, keep using it.
    if (!m_tray) {
        // Nothing is remembered about the failure, so the next refresh() asks again.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_tray = std::make_unique<QSystemTrayIcon>();
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger)
                return;
            if (m_menu)
                m_menu->popUp(QCursor::pos());
            else
                Q_EMIT clicked();
        });
    }
    // The title changes often (a running timer); only what changed goes to the tray.
    const QString imageKey = m_image.symbolName().isEmpty() ? QString::number(m_image.icon().cacheKey()) : m_image.symbolName();
    // The key holds both inputs of trayIconImage(). It always contains the separator while
    // m_appliedIconKey starts empty, so a newly created tray icon gets its image on the first
    // pass; later title changes leave the key alone and skip the rendering.
    const QString iconKey = imageKey + QLatin1Char('|') + QString::number(m_appearsDisabled);
    if (iconKey != m_appliedIconKey) {
        m_appliedIconKey = iconKey;
        m_tray->setIcon(trayIconImage());
    }
    const QString tip = effectiveToolTip();
    if (tip != m_tray->toolTip())
        m_tray->setToolTip(tip);
    QMenu *menu = m_menu ? m_menu->qmenu() : nullptr;
    if (m_tray->contextMenu() != menu)
        m_tray->setContextMenu(menu);
    if (!m_tray->isVisible())
        m_tray->show();
}

} // namespace Platform
