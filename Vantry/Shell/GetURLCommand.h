#pragma once

#include <QString>
#include <QVariant>

// The dispatcher of vantry2:// links, shared by get-URL events and the scripting command of the
// same name.
class GetURLCommand {
public:
    GetURLCommand() = delete;

    // The scripting command: a text parameter is dispatched at once, also while launching.
    static void performDefaultImplementation(const QVariant &directParameter);

    // Records the link, offers it to the frameworks, then tries the links the application
    // handles itself: recap, Screen Time, edit time entry, project selection, preference pane,
    // onboarding and sign-in. Anything else does nothing. Never fails.
    static void handleVantryURL(const QString &urlString);

    // What the frameworks call back with the identifier of a time entry to edit.
    static void editTaskActivityFromURL(qint64 id);
};
