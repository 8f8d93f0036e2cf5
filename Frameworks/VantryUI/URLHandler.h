#pragma once

#include <QString>

namespace VantryUI {

// The vantry2:// links both programs understand: the timer links. In the helper they act on its
// timer; in the main application they are handed to the helper, which owns the timer.
//   vantry2://startTimer                               opens the start-timer editor
//   vantry2://startTimer?title=<text>&projectID=<id>   starts a timer (either item alone too)
//   vantry2://stopTimer                                stops the running timer
//   vantry2://editTimer                                edits the running or latest timer (helper only)
// A projectID that is not a positive whole number leaves the link without effect; a project that
// does not exist starts the timer without project.
class URLHandler {
public:
    enum class Environment {
        mainApplication,
        helper,
    };

    URLHandler() = delete;

    // Answers whether the link was one of these (and so needs no further handling).
    static bool handle(const QString &urlString, Environment environment);
    // The helper's get-URL handler.
    static void handleGetURL(const QString &urlString) { handle(urlString, Environment::helper); }
};

} // namespace VantryUI
