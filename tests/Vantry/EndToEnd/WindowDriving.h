#pragma once

// Driving the real Vantry's window as a user would: lists read by their cells on screen, the
// pointer and the keyboard through xdotool, menus chosen item by item.
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace WindowDriving {

using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::waitForElement;
namespace AXAttribute = Platform::AXAttribute;
namespace AXRole = Platform::AXRole;
using Platform::AXElement;

// A time of the seeded day: today, local time.
inline QDateTime dayAt(int hour, int minute)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute)).toUTC();
}

// A user who has put the welcome screen and the tracker's login question away (both would lie
// over the lists), starting on the Activities layout with no database yet.
// Seeds one recorded activity of an application.
inline VantryDatabase::Identifier<VantryDatabase::AppActivity> insertActivity(
    VantryDatabase::DatabaseMutator &m, const QString &bundle, const QString &application, const QString &title, const QDateTime &start,
    int minutes, std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> project)
{
    VantryDatabase::AppActivity a;
    a.applicationID = m.applicationID(bundle, std::nullopt, application);
    a.windowTitle = title;
    a.startDate = start;
    a.endDate = start.addSecs(minutes * 60);
    a.projectID = project;
    return m.insertAppActivity(a).id;
}

inline void prepareSeededDay()
{
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, QStringLiteral("WelcomeView_hasHiddenWelcomeLayout"));
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    // The tracker records while its questions are open, and what it finds in front is this
    // window: left out, so that no row of its own joins the lists the tests walk.
    VantryLegacy::HelperPreferences::sharedInstance().setExclusionsPredicate(
        QJsonObject{{QStringLiteral("key"), QStringLiteral("executable")},
                    {QStringLiteral("comparison"), QStringLiteral("endsWith")},
                    {QStringLiteral("value"), QStringLiteral("/bin/Vantry")}});
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(QStringLiteral("MainWindowController_mostRecentLayoutIndex"));
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(VantryDatabase::DatabaseLocation::defaultDatabasePath() + QLatin1String(suffix));
}

inline bool isList(const AXElement &element)
{
    const QString role = read(element, AXAttribute::Role).toString();
    return role == AXRole::Outline || role == AXRole::Table;
}

// The list of that accessible name once it shows.
inline AXElement list(const AXElement &app, const QString &name, int timeoutMs = 20000)
{
    return waitForElement(
        app, [&](const AXElement &element) { return isList(element) && read(element, AXAttribute::Title).toString() == name; }, timeoutMs);
}

// The texts of a list's cells by row (cells at the same height), top to bottom, each row's cells
// joined by " | " in column order.
inline QStringList rows(const AXElement &app, const AXElement &table)
{
    const QRectF area = read(table, AXAttribute::Frame).toRect();
    QMap<int, QStringList> byRow;
    for (const AXElement &cell : findAll(app, [&](const AXElement &element) {
             if (read(element, AXAttribute::Role).toString() != AXRole::Cell)
                 return false;
             const QRectF frame = read(element, AXAttribute::Frame).toRect();
             return !frame.isEmpty() && area.contains(frame.center());
         })) {
        const QString text = read(cell, AXAttribute::Title).toString();
        if (!text.isEmpty())
            byRow[int(read(cell, AXAttribute::Frame).toRect().center().y())] << text;
    }
    QStringList result;
    for (const QStringList &cells : std::as_const(byRow))
        result << cells.join(QStringLiteral(" | "));
    return result;
}

// Waits until the list shows a row of each of these texts; seen gets what it showed last.
inline bool showsRows(const AXElement &app, const QString &listName, const QStringList &expected, QStringList *seen, int timeoutMs = 30000)
{
    return VantryTest::waitFor(
        [&] {
            const AXElement table = list(app, listName, 2000);
            *seen = table.isValid() ? rows(app, table) : QStringList();
            for (const QString &row : expected)
                if (!seen->contains(row))
                    return false;
            return true;
        },
        timeoutMs);
}

// The cell of a list showing text, found by its place on screen.
inline AXElement cell(const AXElement &app, const QString &listName, const QString &text)
{
    const QRectF area = read(list(app, listName), AXAttribute::Frame).toRect();
    return waitForElement(app, [&](const AXElement &element) {
        return read(element, AXAttribute::Role).toString() == AXRole::Cell && read(element, AXAttribute::Title).toString() == text
               && area.contains(read(element, AXAttribute::Frame).toRect().center());
    });
}

// Clicks the middle of an element with the real pointer (button 3: the context menu), holding
// ctrl when asked.
inline bool click(const AXElement &element, bool extend = false, int button = 1)
{
    const QPoint at = read(element, AXAttribute::Frame).toRect().center().toPoint();
    QStringList steps{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                      QStringLiteral("0.2")};
    if (extend)
        steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
    steps << QStringLiteral("click") << QString::number(button);
    if (extend)
        steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
    steps << QStringLiteral("sleep") << QStringLiteral("0.3");
    return QProcess::execute(QStringLiteral("xdotool"), steps) == 0;
}

// Types keys (xdotool key names, "ctrl+z") into the focused window.
inline bool keys(const QStringList &names)
{
    const QStringList steps{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")};
    return QProcess::execute(QStringLiteral("xdotool"), steps + names) == 0;
}

// Selects rows of a list (positions from the top) from the keyboard: a click on the top row,
// then down to each row (ctrl+down and ctrl+space add rows below to the selection). The
// tracker's own questions may cover the lower rows, but never the top one.
inline bool selectRowsFromTheTop(const AXElement &app, const QString &listName, QList<int> positions)
{
    const QStringList shown = rows(app, list(app, listName));
    if (shown.isEmpty() || !click(cell(app, listName, shown.first().section(QStringLiteral(" | "), -1))))
        return false;
    std::sort(positions.begin(), positions.end());
    QStringList names;
    int at = 0;
    for (int i = 0; i < positions.size(); ++i) {
        for (; at < positions[i]; ++at)
            names << (i == 0 ? QStringLiteral("Down") : QStringLiteral("ctrl+Down"));
        if (i > 0)
            names << QStringLiteral("ctrl+space");
    }
    return names.isEmpty() || keys(names);
}

// Gives the keyboard to the program's visible window (there is no window manager to do it).
inline void focusWindowOf(qint64 pid)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                  QString::number(pid), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
}

// Chooses a menu item with the real pointer: a menu of the menu bar (or a context menu's item),
// then the items below it, by title, each once it is on screen and enabled.
inline bool choose(const AXElement &app, const QStringList &path)
{
    for (const QString &title : path) {
        const AXElement item = waitForElement(
            app,
            [&](const AXElement &element) {
                const QString role = read(element, AXAttribute::Role).toString();
                const QRectF frame = read(element, AXAttribute::Frame).toRect();
                return (role == AXRole::MenuItem || role == AXRole::MenuBarItem) && !frame.isEmpty()
                       && read(element, AXAttribute::Title).toString() == title && read(element, AXAttribute::Enabled).toBool();
            },
            10000);
        if (!item.isValid() || !click(item)) {
            ADD_FAILURE() << "could not choose " << title.toStdString();
            return false;
        }
        QThread::msleep(400);
    }
    return true;
}

// Presses a menu item through assistive technology's press action. Qt does not show popup menus
// (context menus) to assistive technology as windows: drive those from the keyboard instead.
inline bool pressMenuItem(const AXElement &app, const QString &title)
{
    const AXElement item = waitForElement(
        app,
        [&](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() == AXRole::MenuItem && !read(element, AXAttribute::Frame).toRect().isEmpty()
                   && read(element, AXAttribute::Title).toString() == title && read(element, AXAttribute::Enabled).toBool();
        },
        10000);
    if (!item.isValid() || Platform::Accessibility::performAction(item, Platform::AXAction::Press) != Platform::AXError::Success) {
        ADD_FAILURE() << "could not press " << title.toStdString();
        return false;
    }
    QThread::msleep(400);
    return true;
}

// Gives the keyboard to the program's window of that title (there is no window manager to do it).
inline void focusWindowTitled(qint64 pid, const QString &title)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                       QString::number(pid), QStringLiteral("--name"), QStringLiteral("^%1$").arg(title), QStringLiteral("windowfocus"),
                       QStringLiteral("--sync")});
}

// The item of that title in the menu bar's menu of that title.
inline AXElement menuBarItem(const AXElement &app, const QString &menu, const QString &title)
{
    for (const AXElement &item : findAll(app, [&](const AXElement &element) {
             return read(element, AXAttribute::Role).toString() == AXRole::MenuItem
                    && read(element, AXAttribute::Title).toString() == title;
         })) {
        for (AXElement up = read(item, AXAttribute::Parent).toElement(); up.isValid(); up = read(up, AXAttribute::Parent).toElement())
            if (read(up, AXAttribute::Role).toString() == AXRole::MenuItem)
                if (read(up, AXAttribute::Title).toString() == menu)
                    return item;
    }
    return {};
}

} // namespace WindowDriving
