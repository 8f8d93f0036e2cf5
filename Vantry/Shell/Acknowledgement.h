#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One piece of third-party software the application ships with.
struct Acknowledgement {
    // Tells entries apart on screen; new in every run, never stored.
    QUuid id;
    QString name;
    std::optional<QUrl> url;
    // Either an author line beginning "by " or another notice.
    std::optional<QString> copyright;

    // Built once, in display order.
    static const QList<Acknowledgement> &all();
    // An entry from fixed texts; a link that does not parse leaves the entry without url.
    static Acknowledgement make(const QString &name, const QString &link, const std::optional<QString> &copyright);
};

// The system symbol shown on an entry's card, chosen by keywords in its name.
QString acknowledgementIcon(const QString &name);

// One <li> of the credits page. The texts are escaped: they end up in HTML.
QString creditsListItem(const Acknowledgement &acknowledgement);

// The "Credits.html" resource with its placeholder replaced by the list items; nothing when the
// template cannot be read.
std::optional<QString> makeCreditsHTML();
