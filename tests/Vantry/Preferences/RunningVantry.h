#pragma once

// The real Vantry under its own X display, session bus and accessibility bus, read through the
// accessibility tree as assistive technology sees it. Where strace is installed the program runs
// under it, so a test can tell every network connection the program tried to open.
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

class RunningVantryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts Vantry with arguments and the default empty sync service address; the program's
    // accessible application, invalid when it did not start.
    Platform::AXElement startVantry(const QStringList &arguments);

    // The Internet (IPv4 or IPv6) connections the program tried to open so far, one strace line
    // each; none when strace is not installed (see tracesConnections()).
    QStringList internetConnections() const;
    bool tracesConnections() const { return m_traced; }

    // Opens the program on link and expects the pane to say that sync is unavailable, to show
    // each of shown (text and role, an empty role for any), not to show absent, and the program
    // to open no network connection.
    void expectSyncUnavailable(const QString &link, const std::vector<std::pair<QString, QString>> &shown, const QString &absent = {});

    QProcess vantry;
    Platform::AtSpiAccessibility backend;

private:
    qint64 programPid() const;

    QTemporaryDir m_traceDir;
    bool m_traced = false;
};
