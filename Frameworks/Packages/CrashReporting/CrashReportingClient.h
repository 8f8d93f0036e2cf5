#pragma once

#include "Frameworks/Packages/CrashReporting/CrashReporterOptions.h"

#include <QString>

#include <functional>

namespace CrashReporting {

// The local crash recorder: on a fatal signal or an exception nothing catches, it writes a report
// (signal, time, program, tags) into the report folder, runs the crash hook, and lets the
// process end as it would have. Reports stay on this machine; nothing is ever sent without an
// intake address.
//
// The report's text is prepared at start, so the handler only fills in the signal number and
// writes, using async-signal-safe calls.
class CrashReportingClient {
public:
    CrashReportingClient() = delete;

    using InstallHook = std::function<void()>;
    // Runs in the crash handler, right after the report has been written.
    using CrashHook = void (*)();

    // Starts the client once per process; later calls answer false and change nothing.
    // installHook runs after the recorder's own set-up.
    static bool start(const CrashReporterOptions &options, const InstallHook &installHook = {}, CrashHook crashHook = nullptr);
    static bool isStarted();
    static CrashReporterOptions options();
    static QString reportDirectory();
    // Whether reports would be uploaded: only with an intake address.
    static bool uploadsReports();

    // Writes a report as the handler would, without ending the process; for tests and for
    // exceptions that are reported and then end the process.
    static void recordCrash(int signalNumber);
};

} // namespace CrashReporting
