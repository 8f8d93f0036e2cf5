#pragma once

#include <QStringList>

class QTextStream;

// The diagnostic behind the helper's --dumpPMAssertions switch: what call detection sees right
// now, the raw assertions, the snapshot, every process involved and the candidate calls.
class PowerManagementDumper {
public:
    // Writes the dump to standard output.
    static void dumpPowerManagementAssertions();
    static void dumpPowerManagementAssertions(QTextStream &out);

    // When the arguments ask for the dump (the switch right after the program path), writes it
    // and answers true: the caller then exits with status 0.
    static bool runIfRequested(const QStringList &arguments);
};
