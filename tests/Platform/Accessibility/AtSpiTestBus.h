#pragma once

#include <QString>

class QProcess;
class QTemporaryDir;

// An accessibility bus of the test's own: the launcher started inside the test's session bus,
// with the switch kept in memory (never in the user's settings), and its registry answering.
// Tests of the real backend start it once per suite.
class AtSpiTestBus {
public:
    // Empty when the bus is ready; otherwise why it is not (the suite skips with that reason).
    static QString start();
    // Stops the launcher and everything it started.
    static void stop();

private:
    static inline QProcess *launcher = nullptr;
    static inline QTemporaryDir *runtime = nullptr;
};
