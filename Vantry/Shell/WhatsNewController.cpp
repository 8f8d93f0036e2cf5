/*
 * Gives access to the variant without exceptions: asking for the kind it does not hold yields an
 * empty list or null. description() relies on this to tell the two kinds apart.
 */
#include "Vantry/Shell/WhatsNewController.h"

#include "Vantry/Shell/ClosableWindowController.h"

#include "Platform/AppKit/ViewController.h"

#include <QStringList>

QList<Platform::ViewController *> WhatsNewController::pages() const
{
    // Copies the list but not the pages, so both lists point to the same objects.
    if (const auto *pages = std::get_if<QList<Platform::ViewController *>>(&content))
        return *pages;
    return {};
}

ClosableWindowController *WhatsNewController::windowController() const
{
    if (const auto *controller = std::get_if<ClosableWindowController *>(&content))
        return *controller;
    return nullptr;
}

QString WhatsNewController::description() const
{
    // A null window controller fails this test too and is logged as "pages([])". Two release pages
    // give "pages([WhatsNewPage, WhatsNewPage])".
    if (ClosableWindowController *controller = windowController())
        return QStringLiteral("windowController(%1)").arg(QString::fromLatin1(controller->metaObject()->className()));
    QStringList classes;
    for (const Platform::ViewController *page : pages())
        classes.append(page ? QString::fromLatin1(page->metaObject()->className()) : QStringLiteral("(nil)"));
    return QStringLiteral("pages([%1])").arg(classes.join(QStringLiteral(", ")));
}
