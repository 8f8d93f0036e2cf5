/*
 * Hands WindowServerChoice session descriptions built from literals and compares the ordered list
 * of window sources it answers. Each row of the table becomes one parameterised test. The tests
 * after the table check that the kinds' names lead back to the kinds, and how a session's desktop
 * name is matched.
 */
#include "Platform/WindowServer/WindowServerChoice.h"

#include <gtest/gtest.h>

using namespace Platform;
using Kind = WindowServerKind;

namespace {

const QString kwin = WindowServerChoice::kwinBusName;
const QString extension = WindowServerChoice::gnomeShellExtensionBusName;
const QString a11y = WindowServerChoice::accessibilityBusName;
const QString shell = QStringLiteral("org.gnome.Shell");
// No socket is created at this path; the rows only put the string into a session.
const QString socket = QStringLiteral("/run/user/1000/sway-ipc.1000.42.sock");

// A failing row prints its description. The expected kinds are compared element by element, so
// their order counts as much as their presence.
struct Case {
    const char *what;
    WindowServerSession session;
    QList<Kind> expected;
};

// The first four parameters are all strings, so swapped arguments still compile: the order is
// type, desktop, display, sway socket. Rows that leave out the last argument make no request.
WindowServerSession session(const QString &type, const QString &desktop, const QString &display, const QString &sway,
                            const QSet<QString> &names, const QString &requested = {})
{
    WindowServerSession s;
    s.sessionType = type;
    s.currentDesktop = desktop;
    s.waylandDisplay = display;
    s.swaySocket = sway;
    s.busNames = names;
    s.requested = requested;
    return s;
}

const QString wayland = QStringLiteral("wayland");
const QString x11 = QStringLiteral("x11");
const QString display = QStringLiteral("wayland-0");

class WindowServerChoiceTest : public ::testing::TestWithParam<Case> { };

TEST_P(WindowServerChoiceTest, PicksTheBestSourceFirstAndEndsWithX11)
{
    EXPECT_EQ(WindowServerChoice::candidates(GetParam().session), GetParam().expected) << GetParam().what;
}

// With type x11 the answer is X11 alone, even with KWin's bus name or a sway socket present. A
// display makes an empty type or tty count like Wayland. Either the KDE desktop or KWin's bus name
// is enough for KWinScript. A request moves its kind to the front without listing it twice: SWAY,
// in capitals, on KDE with a socket gives SwayIpc, KWinScript, X11, while x11 gives X11,
// KWinScript.
INSTANTIATE_TEST_SUITE_P(
    Sessions, WindowServerChoiceTest,
    ::testing::Values(
        Case{"Plasma on Wayland", session(wayland, "KDE", display, {}, {kwin, a11y}), {Kind::KWinScript, Kind::AtSpiActiveFrame, Kind::X11}},
        Case{"Plasma before KWin took its name", session(wayland, "KDE", display, {}, {}), {Kind::KWinScript, Kind::X11}},
        Case{"KWin under another desktop's name", session(wayland, "LXQt", display, {}, {kwin}), {Kind::KWinScript, Kind::X11}},
        Case{"Plasma on X11 stays with X11", session(x11, "KDE", {}, {}, {kwin, a11y}), {Kind::X11}},
        Case{"sway", session(wayland, "sway", display, socket, {a11y}), {Kind::SwayIpc, Kind::AtSpiActiveFrame, Kind::X11}},
        Case{"sway's socket without its name in the desktop", session(wayland, {}, display, socket, {}), {Kind::SwayIpc, Kind::X11}},
        Case{"i3 on X11 with a socket left over", session(x11, "i3", {}, socket, {}), {Kind::X11}},
        Case{"GNOME with the extension loaded",
             session(wayland, "ubuntu:GNOME", display, {}, {shell, extension, a11y}),
             {Kind::GnomeShellExtension, Kind::AtSpiActiveFrame, Kind::X11}},
        Case{"GNOME before the extension loads", session(wayland, "GNOME", display, {}, {shell, a11y}), {Kind::AtSpiActiveFrame, Kind::X11}},
        Case{"GNOME without accessibility", session(wayland, "GNOME", display, {}, {shell}), {Kind::X11}},
        Case{"another compositor", session(wayland, "Hyprland", display, {}, {a11y}), {Kind::AtSpiActiveFrame, Kind::X11}},
        Case{"a session without a type but with a display", session({}, {}, display, socket, {}), {Kind::SwayIpc, Kind::X11}},
        Case{"a console session with a display", session(QStringLiteral("tty"), {}, display, socket, {}), {Kind::SwayIpc, Kind::X11}},
        Case{"no session at all", session({}, {}, {}, socket, {kwin}), {Kind::X11}},
        Case{"a request comes first",
             session(wayland, "KDE", display, socket, {kwin}, QStringLiteral("SWAY")),
             {Kind::SwayIpc, Kind::KWinScript, Kind::X11}},
        Case{"a request for X11 on Wayland",
             session(wayland, "KDE", display, {}, {kwin}, QStringLiteral("x11")),
             {Kind::X11, Kind::KWinScript}},
        Case{"an unknown request is ignored", session(x11, {}, {}, {}, {}, QStringLiteral("mir")), {Kind::X11}}));

TEST(WindowServerChoiceNamesTest, EveryKindHasANameThatNamesItBack)
{
    // The kinds are listed by hand, so a new kind is covered only once it is added here.
    for (const Kind kind : {Kind::KWinScript, Kind::SwayIpc, Kind::GnomeShellExtension, Kind::AtSpiActiveFrame, Kind::X11}) {
        const QString name = WindowServerChoice::name(kind);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(WindowServerChoice::kindNamed(name), kind) << name.toStdString();
    }
    EXPECT_FALSE(WindowServerChoice::kindNamed(QString()));
}

TEST(WindowServerSessionTest, DesktopNamesAreAColonSeparatedListCompareWithoutCase)
{
    WindowServerSession s;
    s.currentDesktop = QStringLiteral("ubuntu:GNOME");
    EXPECT_TRUE(s.desktopIs(QStringLiteral("gnome")));
    EXPECT_TRUE(s.desktopIs(QStringLiteral("ubuntu")));
    // An entry has to match as a whole; sharing the beginning GNOME is not enough.
    EXPECT_FALSE(s.desktopIs(QStringLiteral("GNOME-Classic")));
    // The argument is one name and is not split, so the full list does not match itself.
    EXPECT_FALSE(s.desktopIs(QStringLiteral("ubuntu:GNOME")));
}

} // namespace
