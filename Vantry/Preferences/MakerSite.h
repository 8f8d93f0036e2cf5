#pragma once

#include <QString>
#include <QUrl>

// Addresses on the maker's web site that the preferences window links to. The site is the one the
// whole program uses: VANTRY_SITE_ADDRESS when it holds an http(s) address, else the default.
class MakerSite {
public:
    MakerSite() = delete;

    static QUrl address();
    // The site's address followed by pathAndQuery ("/help/exclusions?…").
    static QUrl url(const QString &pathAndQuery);
    // A help page with the query that tells the site which part of the program sent the reader.
    static QUrl helpURL(const QString &path, const QString &topic);
};
