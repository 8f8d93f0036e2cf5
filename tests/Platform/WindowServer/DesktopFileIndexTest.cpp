#include "FakeProcesses.h"

#include "Platform/WindowServer/DesktopFileEntry.h"
#include "Platform/WindowServer/DesktopFileIndex.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

using namespace Platform;

namespace {

std::optional<DesktopFileEntry> parse(const QByteArray &body, const QString &locale = "C")
{
    return DesktopFileEntry::parse("[Desktop Entry]\n" + body, "app", "/apps/app.desktop", locale);
}

TEST(DesktopFileEntryTest, NameFollowsTheLocaleFromMostToLeastSpecific)
{
    const QByteArray names = "Name=Editor\nName[de]=Editor DE\nName[de_AT]=Editor AT\nName[sr@latin]=Urednik\nName[sr]=Уредник\n";
    struct Case {
        QString locale;
        QString name;
    };
    const Case cases[] = {
        {"de_AT.UTF-8", "Editor AT"}, {"de_CH.UTF-8", "Editor DE"}, {"de", "Editor DE"}, {"sr_RS@latin", "Urednik"},
        {"sr_RS", "Уредник"},         {"fr_FR.UTF-8", "Editor"},    {"C", "Editor"},     {"", "Editor"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse(names, c.locale)->name, c.name) << c.locale.toStdString();
}

TEST(DesktopFileEntryTest, OnlyShownApplicationEntriesOfTheMainGroupCount)
{
    EXPECT_FALSE(DesktopFileEntry::parse("Name=No group\n", "x", "/x.desktop", "C"));
    EXPECT_FALSE(parse("Type=Link\nName=Site\nURL=https://example.org\n"));
    EXPECT_FALSE(parse("Name=Removed\nHidden=true\n"));
    EXPECT_TRUE(parse("Name=Unset type\n"));

    // Keys of later groups (actions) never override the entry's own.
    const auto entry = parse("Name=App\nExec=app\nIcon=app\n\n[Desktop Action new]\nName=New Window\nExec=app --new\nIcon=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "App");
    EXPECT_EQ(entry->exec, "app");
    EXPECT_EQ(entry->icon, "app");

    const auto escaped = parse("Name=Two\\sWords\nNoDisplay=True\nStartupWMClass=  App-Class  \n");
    EXPECT_EQ(escaped->name, "Two Words");
    EXPECT_TRUE(escaped->noDisplay);
    EXPECT_EQ(escaped->startupWMClass, "App-Class");
}

TEST(DesktopFileEntryTest, ExecutableNameIsTheProgramExecStarts)
{
    struct Case {
        QByteArray lines;
        QString executable;
    };
    const Case cases[] = {
        {"Exec=/usr/bin/google-chrome-stable %U\n", "google-chrome-stable"},
        {"Exec=gedit %U\n", "gedit"},
        {"Exec=\"/opt/My App/bin/my-app\" --x\n", "my-app"},
        {"Exec=env GDK_BACKEND=x11 LANG=C /usr/bin/tool %f\n", "tool"},
        {"Exec=/usr/bin/flatpak run org.example.App\n", ""},
        {"TryExec=/usr/bin/fallback\n", "fallback"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse("Name=x\n" + c.lines)->executableName(), c.executable) << c.lines.toStdString();
}

TEST(DesktopFileIndexTest, EarlierFoldersHideLaterOnesAndSubfoldersPrefixTheId)
{
    FakeProcesses world;
    world.addDesktopFile(world.systemApplications(), "editor.desktop", "Name=System Editor\nExec=editor\n");
    world.addDesktopFile(world.userApplications(), "editor.desktop", "Name=My Editor\nExec=editor --mine\n");
    world.addDesktopFile(world.systemApplications(), "removed.desktop", "Name=Removed\nExec=removed\n");
    world.addDesktopFile(world.userApplications(), "removed.desktop", "Name=Removed\nHidden=true\n");
    world.addDesktopFile(world.systemApplications(), "kde/konsole.desktop", "Name=Konsole\nExec=konsole\n");

    DesktopFileIndex index(world.dataDirs());
    EXPECT_EQ(index.entry("editor")->name, "My Editor");
    EXPECT_EQ(index.entry("editor.desktop")->name, "My Editor");
    // A user's Hidden entry deletes the system's application, also for lookups by program.
    EXPECT_FALSE(index.entry("removed"));
    EXPECT_FALSE(index.entryForExecutable("removed"));
    EXPECT_EQ(index.entry("kde-konsole")->name, "Konsole");
    EXPECT_EQ(index.entryForExecutable("konsole")->desktopId, "kde-konsole");
}

TEST(DesktopFileIndexTest, WindowClassMatchesStartupClassBeforeIds)
{
    FakeProcesses world;
    const QString apps = world.systemApplications();
    world.addDesktopFile(apps, "org.gnome.Nautilus.desktop", "Name=Files\nExec=nautilus\n");
    world.addDesktopFile(apps, "code.desktop", "Name=Code\nExec=/usr/share/code/code\nStartupWMClass=Code\n");
    world.addDesktopFile(apps, "code-url-handler.desktop",
                         "Name=Code URL\nExec=/usr/share/code/code --open-url\nStartupWMClass=Code\nNoDisplay=true\n");
    world.addDesktopFile(apps, "gimp.desktop", "Name=GIMP\nExec=gimp-2.10\n");

    DesktopFileIndex index(world.dataDirs());
    struct Case {
        QString instance;
        QString windowClass;
        QString desktopId;
    };
    const Case cases[] = {
        {"code", "Code", "code"}, // the visible one of two entries with that class
        {"code", "code", "code"}, // letter case aside
        {"org.gnome.Nautilus", "Org.gnome.Nautilus", "org.gnome.Nautilus"},
        {"nautilus", "Nautilus", "org.gnome.Nautilus"}, // the last part of a reverse-DNS id
        {"gimp", "Gimp-2.10", "gimp"},
        {"xterm", "XTerm", ""},
    };
    for (const Case &c : cases) {
        const auto entry = index.entryForWindowClass(c.instance, c.windowClass);
        EXPECT_EQ(entry ? entry->desktopId : QString(), c.desktopId) << c.instance.toStdString();
    }
    // The same program started by two entries: the visible one wins.
    EXPECT_EQ(index.entryForExecutable("code")->desktopId, "code");
}

TEST(DesktopFileIndexTest, FilesOutsideTheFoldersAreReadOnTheirOwn)
{
    FakeProcesses world;
    const QString elsewhere = world.dataDirs().at(0) + "/../Desktop/launcher.desktop";
    QDir().mkpath(QFileInfo(elsewhere).absolutePath());
    FakeProcesses::write(elsewhere, "[Desktop Entry]\nName=Launcher\nExec=launcher\n");
    DesktopFileIndex index(world.dataDirs());
    const auto entry = index.entryForFile(elsewhere);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->desktopId, "launcher");
    EXPECT_FALSE(index.entryForFile(world.dataDirs().at(0) + "/nothing.desktop"));
    EXPECT_FALSE(index.entryForFile(""));
}

// The folders are looked at again every ten seconds, not on every sample; whatever a package
// or the user did to them meanwhile shows then.
TEST(DesktopFileIndexTest, ChangesOfTheFoldersShowAtTheNextLook)
{
    FakeScheduler clock;
    clock.install();
    FakeProcesses world;
    world.addDesktopFile(world.systemApplications(), "editor.desktop", "Name=Editor\nExec=editor\n");
    QDir(world.userApplications()).removeRecursively();
    DesktopFileIndex index(world.dataDirs());
    ASSERT_TRUE(index.entry("editor"));
    const quint64 built = index.generation();

    struct Step {
        const char *what;
        std::function<void()> change;
        const char *id;
        bool present;
    };
    const Step steps[] = {
        {"a file in a folder that was there", [&] { world.addDesktopFile(world.systemApplications(), "viewer.desktop", "Name=Viewer\n"); },
         "viewer", true},
        {"a file in a new subfolder", [&] { world.addDesktopFile(world.systemApplications(), "kde/konsole.desktop", "Name=Konsole\n"); },
         "kde-konsole", true},
        {"a file in a subfolder of that",
         [&] { world.addDesktopFile(world.systemApplications(), "kde/extra/tool.desktop", "Name=Tool\n"); }, "kde-extra-tool", true},
        {"the user's folder made afterwards", [&] { world.addDesktopFile(world.userApplications(), "mine.desktop", "Name=Mine\n"); },
         "mine", true},
        {"a file removed", [&] { QFile::remove(world.systemApplications() + "/viewer.desktop"); }, "viewer", false},
    };
    quint64 generation = built;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        clock.advance(std::chrono::seconds(5));
        EXPECT_EQ(index.entry(step.id).has_value(), !step.present) << "seen before the next look";
        EXPECT_EQ(index.generation(), generation);
        clock.advance(std::chrono::seconds(6));
        EXPECT_EQ(index.entry(step.id).has_value(), step.present);
        EXPECT_GT(index.generation(), generation);
        generation = index.generation();
    }
    // Nothing changed: no rebuild.
    clock.advance(std::chrono::seconds(11));
    EXPECT_EQ(index.generation(), generation);
}

} // namespace
