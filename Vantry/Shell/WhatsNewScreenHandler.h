#pragma once

#include "Vantry/Shell/ReleaseNotes.h"
#include "Vantry/Shell/WhatsNewController.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace VantryLegacy {
class PreferencesHolder;
}

// What's new since the last launch. Each launch notes the running version among the last launched
// ones; a launch of a newer version than the last one shows the notes of the releases in between,
// one page each, newest first. A first launch shows none: there is nothing it is newer than.
class WhatsNewScreenHandler {
public:
    static inline const QString lastLaunchedVersionNumbersKey = QStringLiteral("WhatsNewScreenHandler_lastLaunchedVersionNumbers");
    // How many of the versions launched are kept, the last one last.
    static constexpr int keptVersionCount = 10;
    // At most this many releases get a page; the newest ones.
    static constexpr int maximumPageCount = 5;

    // Over the main application's preferences, the running build's version and its own notes.
    WhatsNewScreenHandler();
    WhatsNewScreenHandler(VantryLegacy::PreferencesHolder &preferences, QString runningVersion,
                          std::function<QList<ReleaseNotes::Release>()> releases);

    static WhatsNewScreenHandler &sharedInstance();

    QStringList lastLaunchedVersionNumbers() const;
    // Adds the running version as the last launched one.
    void updateLastLaunchedVersionNumbers();
    // The pages to show at this launch; nothing when this version is not newer than the last one
    // launched, on a first launch, and when no release in between has notes.
    std::optional<WhatsNewController> whatsNewController() const;
    // The releases those pages show, newest first.
    QList<ReleaseNotes::Release> releasesToShow() const;

private:
    VantryLegacy::PreferencesHolder &m_preferences;
    QString m_runningVersion;
    std::function<QList<ReleaseNotes::Release>()> m_releases;
};
