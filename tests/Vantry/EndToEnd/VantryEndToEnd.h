#pragma once

// The real Vantry for end-to-end tests: started on the test's own X display, session bus and
// accessibility bus with accessibility on, read and driven through the accessibility tree the way
// assistive technology sees the window, and stopped with the tracker it started.
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace VantryEndToEnd {

inline const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");

struct Launch {
    QStringList arguments;
    // Added to, or taking the place of, the test's own environment.
    QProcessEnvironment environment;
    // Variables the program must not see.
    QStringList unset;
    // Runs the program under strace, where installed, to tell its network connections.
    bool traceConnections = false;
    // Answers only once the main window shows its toolbar; off where the program opens elsewhere.
    bool waitForToolbar = true;
    // Keeps what the program writes to its standard error (sanitizer reports) for the test to
    // read; otherwise it goes to the test's own.
    bool captureStandardError = false;
};

} // namespace VantryEndToEnd

// One running Vantry, stopped with its helper when it goes.
class RunningVantry {
public:
    RunningVantry() = default;
    RunningVantry(const RunningVantry &) = delete;
    RunningVantry &operator=(const RunningVantry &) = delete;
    ~RunningVantry() { stop(); }

    // The program's accessible application; invalid when it did not start (or, waiting for the
    // toolbar, when the window never showed it).
    Platform::AXElement start(const VantryEndToEnd::Launch &launch = {});
    void stop();

    // The program's own process id (under strace, strace's child); 0 when it is not running.
    qint64 programPid() const;

    // The Internet (IPv4 or IPv6) connections the program tried to open so far, one strace line
    // each; none when it was not traced (see tracesConnections()).
    QStringList internetConnections() const;
    bool tracesConnections() const { return m_traced; }

    // What the program wrote to its standard error so far, when it was captured.
    QString standardError();

    QProcess process;

private:
    QTemporaryDir m_traceDir;
    bool m_traced = false;
    qint64 m_programPid = 0;
    QByteArray m_standardError;
};

// The fixture of the end-to-end tests: the accessibility bus once per suite, the real backend
// installed per test, and Vantry stopped after each.
class VantryEndToEndTest : public ::testing::Test {
public:
    // The default database of the test's private home, the one Vantry opens; its folder exists.
    static VantryDatabase::Database::Options databaseOptions();
    static std::optional<VantryDatabase::Project> storedProject(const QString &title);

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // False when there is no accessibility bus (the test then skips with skipReason); else the
    // backend is installed. Call first in SetUp.
    bool setUpBackend();
    // setUpBackend, then the settings of a user who has been through the first-run screens,
    // which would otherwise open in place of the main window.
    bool setUpReturningUser();
    // A returning user; skips without an accessibility bus.
    void SetUp() override;
    void TearDown() override;

    Platform::AXElement startVantry(const VantryEndToEnd::Launch &launch = {}) { return vantry.start(launch); }
    void stopVantry() { vantry.stop(); }

    static inline QString skipReason;

    Platform::AtSpiAccessibility backend;
    RunningVantry vantry;
};
