#pragma once

#include <QList>
#include <QString>

#include <variant>

class ClosableWindowController;

namespace Platform {
class ViewController;
}

// What a later launch has to show: pages for the onboarding window, or a window of its own.
// Whoever takes the value takes ownership of what it holds.
struct WhatsNewController {
    std::variant<QList<Platform::ViewController *>, ClosableWindowController *> content;

    bool isPages() const { return std::holds_alternative<QList<Platform::ViewController *>>(content); }
    QList<Platform::ViewController *> pages() const;
    ClosableWindowController *windowController() const;

    // The text logged as the "controller" attribute: the kind and the classes of what it holds.
    QString description() const;
};
