#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

namespace VantryTest {

// The per-process world every test program runs in: its own XDG folders under a temporary
// directory, so tests never touch the user's settings, database or autostart entries.
QString temporaryRoot();

// Where the build put the programs (build/bin), for tests that start them.
QString programPath(const QString &name);

// A path inside tests/fixtures of the source tree.
QString fixturePath(const QString &relative);

// Gives the services that this test's session bus starts on demand the test's own XDG folders
// (the bus was started before they were made). Answers whether the bus took them.
bool shareFoldersWithActivatedServices();

// Runs the Qt event loop until condition holds or timeoutMs passes; answers whether it held.
// The default is generous: sanitizer builds on a busy machine start peer programs slowly.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

// Holds a worker thread inside pass() until opened, so work queued behind it stays queued.
struct Gate {
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    void pass()
    {
        entered = true;
        while (!open)
            QThread::yieldCurrentThread();
    }
};

} // namespace VantryTest
