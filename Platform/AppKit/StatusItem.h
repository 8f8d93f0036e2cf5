#pragma once

#include "Platform/AppKit/SymbolImage.h"

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace Platform {

class Menu;

// The application's item in the panel's tray. The model (title, image, tool tip, width limit,
// menu) works without a tray; where the desktop offers one it is shown through QSystemTrayIcon.
// A tray shows no text, so the title (shortened to the width limit) leads the tool tip.
class StatusItem : public QObject {
    Q_OBJECT
public:
    static constexpr qreal VariableLength = -1;
    static constexpr qreal SquareLength = -2;
    // Room around the title and between image and title, in points.
    static constexpr int HorizontalPadding = 4;
    static constexpr int ImageSpacing = 4;
    static constexpr int ImageSize = 16;

    explicit StatusItem(qreal length = VariableLength, QObject *parent = nullptr);
    ~StatusItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    SymbolImage image() const { return m_image; }
    void setImage(const SymbolImage &image);
    void setImage(const QIcon &icon) { setImage(SymbolImage::fromIcon(icon)); }

    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    bool appearsDisabled() const { return m_appearsDisabled; }
    void setAppearsDisabled(bool disabled);

    qreal length() const { return m_length; }
    void setLength(qreal length);

    // Upper limit of the item's width in points; nullopt for none.
    std::optional<int> maximumWidth() const { return m_maximumWidth; }
    void setMaximumWidth(std::optional<int> width);

    QString autosaveName() const { return m_autosaveName; }
    void setAutosaveName(const QString &name) { m_autosaveName = name; }

    // The font titles are measured in; the menu font unless set.
    QFont font() const;
    void setFont(const QFont &font);

    std::shared_ptr<Menu> menu() const { return m_menu; }
    void setMenu(std::shared_ptr<Menu> menu);

    // Width left for the title under the width limits, or nullopt when nothing limits it.
    std::optional<int> titleWidthLimit() const;
    // The title shortened in the middle to fit titleWidthLimit().
    QString displayTitle() const;
    // What the tray shows on hover: the display title, then the tool tip.
    QString effectiveToolTip() const;

    // What a click does: opens the menu (as Menu::simulateOpen would) or, without a menu,
    // emits clicked().
    void performClick();

    // False once removed from the status bar; a removed item never shows again.
    bool isInStatusBar() const { return m_inStatusBar; }

    // The tray icon while one is shown, else nullptr.
    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }

Q_SIGNALS:
    void changed();
    void clicked();

private:
    friend class StatusBar;
    void removeFromStatusBar();
    void refresh();
    QIcon trayIconImage() const;

    QString m_title;
    SymbolImage m_image;
    QString m_toolTip;
    bool m_visible = true;
    bool m_appearsDisabled = false;
    qreal m_length;
    std::optional<int> m_maximumWidth;
    QString m_autosaveName;
    std::optional<QFont> m_font;
    std::shared_ptr<Menu> m_menu;
    bool m_inStatusBar = true;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QString m_appliedIconKey;
};

} // namespace Platform
