/*
 * Keeps the list of credited components and renders it as an HTML page. make() builds the entries
 * of all(), creditsListItem() turns one entry into a list item, and makeCreditsHTML() puts the
 * joined items into the bundled Credits.html template. A template that cannot be found, opened or
 * decoded gives nullopt, not a partial page. Separately, acknowledgementIcon() picks a symbol from
 * keywords in a component's name.
 */
#include "Vantry/Shell/Acknowledgement.h"

#include "Platform/Foundation/Bundle.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

#include <array>
#include <initializer_list>

// Q_INIT_RESOURCE must not be used inside a namespace, so this wrapper stays at global scope.
static void initAboutResources()
{
    Q_INIT_RESOURCE(AboutResources);
}

Acknowledgement Acknowledgement::make(const QString &name, const QString &link, const std::optional<QString> &copyright)
{
    Acknowledgement entry;
    // The id is random, so equal arguments still give different ids. Entries from all() are made
    // once and keep theirs while the program runs.
    entry.id = QUuid::createUuid();
    entry.name = name;
    const QUrl url(link, QUrl::StrictMode);
    // A link such as "zlib.net" parses as a valid relative URL, so the scheme is tested too.
    // Without one, url stays unset and the credits show the bare name.
    if (url.isValid() && !url.scheme().isEmpty())
        entry.url = url;
    entry.copyright = copyright;
    return entry;
}

const QList<Acknowledgement> &Acknowledgement::all()
{
    // Built on the first call and shared afterwards. The order here is also the order of the items
    // on the credits page.
    static const QList<Acknowledgement> list = [] {
        // Decodes as UTF-8 because a credit may hold non-ASCII characters, like the dash in
        // "1995–2022".
        const auto by = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        return QList<Acknowledgement>{
            make(QStringLiteral("Qt"), QStringLiteral("https://www.qt.io"), by("Copyright (C) The Qt Company Ltd. and other contributors")),
            make(QStringLiteral("Qt Charts"), QStringLiteral("https://doc.qt.io/qt-6/qtcharts-index.html"),
                 by("Copyright (C) The Qt Company Ltd.")),
            make(QStringLiteral("Qt SVG"), QStringLiteral("https://doc.qt.io/qt-6/qtsvg-index.html"), std::nullopt),
            make(QStringLiteral("SQLite"), QStringLiteral("https://sqlite.org"), by("by D. Richard Hipp and the SQLite developers")),
            make(QStringLiteral("Zstandard"), QStringLiteral("https://facebook.github.io/zstd/"),
                 by("Copyright (c) Meta Platforms, Inc. and affiliates")),
            make(QStringLiteral("zlib"), QStringLiteral("https://zlib.net"), by("Copyright (C) 1995–2022 Jean-loup Gailly and Mark Adler")),
            make(QStringLiteral("libxlsxwriter"), QStringLiteral("https://libxlsxwriter.github.io"), by("by John McNamara")),
            make(QStringLiteral("AT-SPI 2"), QStringLiteral("https://gitlab.gnome.org/GNOME/at-spi2-core"),
                 by("by the GNOME accessibility developers")),
            make(QStringLiteral("XCB and xcb-util-wm"), QStringLiteral("https://xcb.freedesktop.org"), by("by the XCB developers")),
            make(QStringLiteral("PulseAudio client library"), QStringLiteral("https://www.freedesktop.org/wiki/Software/PulseAudio/"),
                 by("by the PulseAudio developers")),
            make(QStringLiteral("D-Bus"), QStringLiteral("https://www.freedesktop.org/wiki/Software/dbus/"),
                 by("by the freedesktop.org D-Bus developers")),
            make(QStringLiteral("DejaVu Fonts"), QStringLiteral("https://dejavu-fonts.github.io"),
                 by("Copyright (c) 2003 Bitstream, Inc.; DejaVu changes are in the public domain")),
        };
    }();
    return list;
}

QString acknowledgementIcon(const QString &name)
{
    struct Row {
        std::initializer_list<const char *> keywords;
        bool needsAll;
        const char *symbol;
    };
    // First matching row wins, so the more specific kinds come first.
    static const std::array<Row, 24> rows{{
        {{"chart"}, false, "chart.line.uptrend.xyaxis"},
        {{"sqlite"}, false, "cylinder"},
        {{"rx", "reactive"}, false, "arrow.triangle.2.circlepath"},
        {{"zip", "zstandard", "zstd"}, false, "doc.zipper"},
        {{"keychain", "crash"}, false, "lock.shield"},
        {{"event", "network"}, true, "network"},
        {{"grpc"}, false, "antenna.radiowaves.left.and.right"},
        {{"protobuf"}, false, "doc.text"},
        {{"json"}, false, "curlybraces"},
        {{"software update", "softwareupdate"}, false, "arrow.triangle.2.circlepath.circle"},
        {{"script"}, false, "applescript"},
        {{"events", "notify"}, false, "bell.badge"},
        {{"timer"}, false, "timer"},
        {{"move"}, false, "folder.badge.plus"},
        {{"xlsx"}, false, "tablecells"},
        {{"shortcut"}, false, "command.square"},
        {{"confetti"}, false, "party.popper"},
        {{"algorithm"}, false, "function"},
        {{"font"}, false, "textformat"},
        {{"migration"}, false, "arrow.right.arrow.left"},
        {{"ssl", "tls"}, false, "lock.circle"},
        {{"build"}, false, "hammer"},
        {{"async"}, false, "clock.arrow.2.circlepath"},
        {{"bsdiff", "ed25519"}, false, "checkmark.shield"},
    }};
    // Only the name is lowered, so keywords in the table must be written in lower case. They match
    // anywhere in the name: "libxlsxwriter" contains "xlsx" and gets "tablecells".
    const QString lowered = name.toLower();
    for (const Row &row : rows) {
        int found = 0;
        for (const char *keyword : row.keywords) {
            if (lowered.contains(QLatin1String(keyword)))
                ++found;
        }
        // With needsAll, a name must contain every keyword: "event" without "network" finds 1 of
        // 2, so the search moves on, and "events" can still match the later bell row. Other rows
        // need a single hit.
        if (row.needsAll ? found == int(row.keywords.size()) : found > 0)
            return QString::fromLatin1(row.symbol);
    }
    // Fallback when no row matches, as for "zlib".
    return QStringLiteral("shippingbox");
}

QString creditsListItem(const Acknowledgement &acknowledgement)
{
    QString item = QStringLiteral("<li>");
    const QString name = acknowledgement.name.toHtmlEscaped();
    if (acknowledgement.url) {
        // Percent-encoding leaves the "&" of a query as it is, so the address is HTML-escaped as
        // well before it goes into the attribute.
        item += QStringLiteral("<a href=\"") % acknowledgement.url->toString(QUrl::FullyEncoded).toHtmlEscaped() % QStringLiteral("\">")
                % name % QStringLiteral("</a>");
    } else {
        item += name;
    }
    if (acknowledgement.copyright) {
        const QString &credit = *acknowledgement.copyright;
        item += credit.startsWith(QLatin1String("by ")) ? QStringLiteral(" ") : QStringLiteral(" &mdash; ");
        item += credit.toHtmlEscaped();
    }
    item += QStringLiteral("</li>");
    return item;
}

std::optional<QString> makeCreditsHTML()
{
    // Must run before the lookup, so that files compiled into the resources are registered by
    // then.
    initAboutResources();
    const std::optional<QString> path = Platform::Bundle::main().pathForResource(QStringLiteral("Credits"), QStringLiteral("html"));
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // A byte order mark decides first, then a charset declared in the HTML; UTF-8 is used when
    // neither gives a known encoding.
    auto encoding = QStringConverter::encodingForData(data);
    if (!encoding)
        encoding = QStringConverter::encodingForHtml(data);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    // The decoder works lazily: conversion happens when its result becomes a QString. Declaring
    // this as auto would let hasError() run before anything was decoded.
    const QString templ = decode(data);
    if (decode.hasError())
        return std::nullopt;

    QStringList items;
    for (const Acknowledgement &entry : Acknowledgement::all())
        items.append(creditsListItem(entry));
    QString page = templ;
    // The items are already escaped HTML and go in as they are. Every occurrence of the
    // placeholder is replaced; a template without it comes back unchanged.
    page.replace(QStringLiteral("{{ACKNOWLEDGEMENTS}}"), items.join(QStringLiteral("\n\t\t\t\t")));
    return page;
}
