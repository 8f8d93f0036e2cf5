#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// Someone credited in the About window.
struct Person {
    QUuid id;
    QString name;
    // Localized when the list is built.
    QString role;
    std::optional<QUrl> url;

    // Built once, in display order.
    static const QList<Person> &all();
};
