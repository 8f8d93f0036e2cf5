#pragma once

#include "Platform/Accessibility/AXError.h"

#include <QDBusError>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Platform {

// How AT-SPI's vocabulary (roles, states, actions, document and object attributes, D-Bus
// errors) reads in the names accessibility clients use. Pure functions, so the tables are
// testable without a bus.
class AtSpiMapping {
public:
    AtSpiMapping() = delete;

    using States = std::uint64_t;

    // The states of GetState (two 32-bit words, low word first) as one set of bits.
    static States states(const QList<uint> &words);
    static bool has(States states, int state) { return state >= 0 && state < 64 && (states >> state) & 1u; }

    // "AXWindow" for frames, windows, dialogs and alerts, and for every top-level element (a
    // direct child of its application: Qt shows a plain top-level widget as a filler), "AXWebArea"
    // for web documents, and so on; "AXUnknown" for an unknown role. A text is "AXTextArea" when it
    // is multi-line; a combo box that cannot be typed into is a pop-up button.
    static QString role(int atspiRole, States states, bool topLevel = false);
    // From the page's own role ("xml-roles" object attribute) where there is one, else from the
    // toolkit's role; empty when the element has none.
    static QString subrole(int atspiRole, const QString &xmlRoles, bool topLevel = false);
    static bool isWindowRole(int atspiRole, bool topLevel = false);
    // Whether an element of this role may be a top-level window in disguise, so that it is worth
    // asking for its parent.
    static bool mayBeTopLevel(int atspiRole);

    // The client's name of a toolkit action ("click", "Press", "activate" are all "AXPress");
    // an action without a counterpart keeps its toolkit name.
    static QString actionName(const QString &toolkitAction);

    // The address of a web document: "DocURL" (Gecko), else "URI" (Chromium); empty when neither
    // holds one.
    static QString documentUrl(const QMap<QString, QString> &documentAttributes);
    // The file a document shows, as a file address: the document address when it is a local file,
    // else empty (a browser's own chrome:// or about: pages are no document).
    static QString documentFile(const QMap<QString, QString> &documentAttributes);
    // The page's class attribute as a list ("urlbar-input textbox-input" gives two entries).
    static QStringList classList(const QString &classAttribute);

    // The AXError a failed D-Bus call means.
    static AXError error(QDBusError::ErrorType type);

    // Attribute names an element reports, in a stable order.
    static QStringList objectAttributeNames(int atspiRole, States states, const QStringList &interfaces,
                                            const QMap<QString, QString> &objectAttributes, bool topLevel = false);
    static QStringList applicationAttributeNames();
    static QStringList systemWideAttributeNames();
};

} // namespace Platform
