#include "Vantry/Shell/Person.h"

#include "Vantry/Shell/MainApplicationServices.h"

#include "Platform/Foundation/Localization.h"

const QList<Person> &Person::all()
{
    static const QList<Person> list = [] {
        const QUrl site = MainApplicationServices::current().site.siteAddress.isValid()
                              ? MainApplicationServices::current().site.siteAddress
                              : QUrl(QStringLiteral("https://norvaxel.info"));
        const auto page = [&](const QString &path) {
            QUrl url = site;
            url.setPath(path);
            return std::optional<QUrl>(url);
        };
        return QList<Person>{
            {QUuid::createUuid(), QStringLiteral("Ilse Marovic"), VTR("Development Lead", "About Screen: Development lead role"),
             page(QStringLiteral("/team/ilse"))},
            {QUuid::createUuid(), QStringLiteral("Tomas Reyl"), VTR("App Design", "About Screen: App design role"),
             page(QStringLiteral("/team/tomas"))},
            {QUuid::createUuid(), QStringLiteral("Noor Vantelli"), VTR("App Design & Icon", "About Screen: App design and icon role"),
             page(QStringLiteral("/team/noor"))},
        };
    }();
    return list;
}
