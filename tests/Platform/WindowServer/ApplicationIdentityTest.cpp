/*
 * Checks how a running process, a window class or both are turned into one application identity,
 * using a made-up process folder and made-up desktop entries. The fixture sets up processes that
 * each give themselves away differently: launch variables, a Flatpak or Snap sandbox, the
 * executable, the script run by an interpreter, or the window class. Tests then build an
 * ApplicationIdentity over these folders and compare identifier, desktop entry, name and source.
 * Later tests change the processes or entries under a living object to see when remembered answers
 * are given up. The last two look at the alias table, which joins Linux ids to the bundle
 * identifiers used elsewhere.
 */
#include "FakeProcesses.h"

#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/ApplicationAliases.h"
#include "Platform/WindowServer/ApplicationIdentity.h"

#include <gtest/gtest.h>

#include <QHash>

#include <unistd.h>

using namespace Platform;
using Source = ProcessIdentity::Source;

namespace {

class ApplicationIdentityTest : public ::testing::Test {
protected:
    // Entries come first, because the paths returned for Chrome and the terminal go into the
    // launch variables of the processes. Many tests refer to these processes by pid, so changing
    // one here changes what those tests mean.
    void SetUp() override
    {
        const QString apps = world.systemApplications();
        chromeFile = world.addDesktopFile(apps, "google-chrome.desktop",
                                          "Name=Google Chrome\nExec=/usr/bin/google-chrome-stable %U\nIcon=google-chrome\n");
        terminalFile = world.addDesktopFile(apps, "org.gnome.Terminal.desktop", "Name=Terminal\nExec=gnome-terminal\n");
        // Firefox is there three times, as a plain program, a Flatpak and a Snap. The three share
        // one bundle identifier, yet each process has to find the entry of its own packaging.
        world.addDesktopFile(apps, "firefox-esr.desktop", "Name=Firefox ESR\nExec=/usr/lib/firefox-esr/firefox-esr %u\n");
        world.addDesktopFile(apps, "org.mozilla.firefox.desktop",
                             "Name=Firefox\nExec=/usr/bin/flatpak run --branch=stable --command=firefox org.mozilla.firefox @@u %u @@\n");
        world.addDesktopFile(apps, "com.slack.Slack.desktop", "Name=Slack\nExec=/usr/bin/flatpak run com.slack.Slack\n");
        world.addDesktopFile(apps, "firefox_firefox.desktop", "Name=Firefox (Snap)\nExec=/snap/bin/firefox %u\n");
        // The program running as pid 500 is signal-desktop-bin, which this Exec line does not
        // name. StartupWMClass is what joins the two.
        world.addDesktopFile(apps, "signal-desktop.desktop",
                             "Name=Signal\nExec=/opt/Signal/signal-desktop --no-sandbox %U\nStartupWMClass=Signal\n");
        // To get to footool, the Exec line has to be read past env, the variable assignment and
        // the quotes.
        world.addDesktopFile(apps, "footool.desktop", "Name=Foo Tool\nExec=env GDK_BACKEND=x11 \"/opt/foo/bin/footool\" %F\n");
        world.addDesktopFile(apps, "org.gnome.Meld.desktop", "Name=Meld\nExec=meld %F\n");
        // Hidden from menus but still an entry: its program resolves as usual and carries the flag
        // along.
        world.addDesktopFile(apps, "ibus-setup.desktop", "Name=IBus Preferences\nExec=ibus-setup\nNoDisplay=true\n");

        // Builds the variables a desktop launcher leaves behind. The pid is a parameter of its own
        // because children inherit the variables unchanged, so it may differ from the pid of the
        // process that holds them.
        const auto env = [](const QString &file, qint32 pid) {
            return QStringList{"HOME=/home/u", "GIO_LAUNCHED_DESKTOP_FILE=" + file,
                               "GIO_LAUNCHED_DESKTOP_FILE_PID=" + QString::number(pid)};
        };
        world.add({100, "/opt/google/chrome/chrome", {"/opt/google/chrome/chrome"}, env(chromeFile, 100)});
        // A renderer inherits the launch variables of the browser it belongs to.
        world.add({101, "/opt/google/chrome/chrome", {"/opt/google/chrome/chrome", "--type=renderer"}, env(chromeFile, 100)});
        world.add({200, "/usr/libexec/gnome-terminal-server", {"/usr/libexec/gnome-terminal-server"}, env(terminalFile, 200)});
        // Started from a shell in that terminal: it inherits the terminal's launch variables.
        world.add({201, "/usr/lib/firefox-esr/firefox-esr", {"firefox-esr"}, env(terminalFile, 200)});
        // Inherits the terminal's variables and matches no entry, so a wrong trust in inherited
        // variables would turn it into the terminal.
        world.add({202, "/usr/local/bin/mystery", {"mystery"}, env(terminalFile, 200)});
        // This Flatpak process states its application id directly. The next one, pid 301, gives it
        // away only in the name of its control group scope.
        world.add({300, "/app/lib/firefox/firefox", {"/app/lib/firefox/firefox"}, {}, {}, "org.mozilla.firefox"});
        world.add({301,
                   "/app/slack/slack",
                   {"/app/slack/slack"},
                   {},
                   "/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-com.slack.Slack-4242.scope"});
        // Both path and scope name the snap. Its entry is firefox_firefox.desktop, but the id
        // expected from it is plain "firefox".
        world.add({400,
                   "/snap/firefox/5000/usr/lib/firefox/firefox",
                   {"/snap/firefox/5000/usr/lib/firefox/firefox"},
                   {},
                   "/user.slice/user-1000.slice/user@1000.service/app.slice/snap.firefox.firefox-9b1c7b1e.scope"});
        world.add({500, "/opt/Signal/signal-desktop-bin", {"/opt/Signal/signal-desktop-bin"}});
        world.add({600, "/opt/foo/bin/footool", {"/opt/foo/bin/footool", "--x"}});
        // The executable is the interpreter; the script in the second argument, /usr/bin/meld, is
        // what matches Exec=meld.
        world.add({700, "/usr/bin/python3.11", {"/usr/bin/python3", "/usr/bin/meld"}});
        world.add({800, "/usr/local/bin/mystery", {"mystery"}});
        // The option -u stands before the script and has to be skipped to arrive at tool.py.
        world.add({900, "/usr/bin/python3.11", {"python3", "-u", "/home/u/tool.py"}});
        world.add({1000, "/usr/bin/ibus-setup", {"ibus-setup"}});
    }

    FakeProcesses world;
    QString chromeFile;
    QString terminalFile;
};

TEST_F(ApplicationIdentityTest, EachSourceGivesTheDesktopIdAndItsAlias)
{
    struct Case {
        qint32 pid;
        ApplicationIdentity::WindowClass windowClass;
        // The alias of the desktop id where there is one, otherwise the id itself: com.slack.Slack
        // becomes com.tinyspeck.slackmacgap, org.gnome.Terminal stays as it is.
        QString bundleIdentifier;
        // Empty when no entry was found; identifier and name then come from the program, as with
        // "mystery".
        QString desktopFileId;
        QString localizedName;
        Source source;
    };
    // Pids 101 and 201 both carry variables meant for another process. 101 runs the same program
    // as pid 100 and remains Chrome; 201 runs something other than pid 200 and is identified by
    // its own executable.
    const Case cases[] = {
        {100, {}, "com.google.Chrome", "google-chrome", "Google Chrome", Source::LaunchedDesktopFile},
        {101, {}, "com.google.Chrome", "google-chrome", "Google Chrome", Source::LaunchedDesktopFile},
        {200, {}, "org.gnome.Terminal", "org.gnome.Terminal", "Terminal", Source::LaunchedDesktopFile},
        // What a terminal starts is not the terminal.
        {201, {}, "org.mozilla.firefox", "firefox-esr", "Firefox ESR", Source::Executable},
        {202, {}, "mystery", "", "mystery", Source::Fallback},
        {300, {}, "org.mozilla.firefox", "org.mozilla.firefox", "Firefox", Source::Flatpak},
        {301, {}, "com.tinyspeck.slackmacgap", "com.slack.Slack", "Slack", Source::Flatpak},
        {400, {}, "org.mozilla.firefox", "firefox", "Firefox (Snap)", Source::Snap},
        {500, {"signal", "Signal"}, "org.whispersystems.signal-desktop", "signal-desktop", "Signal", Source::WindowClass},
        {500, {}, "signal-desktop-bin", "", "signal-desktop-bin", Source::Fallback},
        {600, {}, "footool", "footool", "Foo Tool", Source::Executable},
        {700, {}, "org.gnome.Meld", "org.gnome.Meld", "Meld", Source::Executable},
        {800, {}, "mystery", "", "mystery", Source::Fallback},
        // A script's name says more than its interpreter's.
        {900, {}, "tool.py", "", "tool.py", Source::Fallback},
    };
    // One object serves all cases. Pid 500 is asked about with a window class and then without, so
    // the first answer must not be handed out for the second question.
    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pid);
        const auto resolved = identity.resolve(c.pid, c.windowClass);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->bundleIdentifier, c.bundleIdentifier);
        EXPECT_EQ(resolved->desktopFileId, c.desktopFileId);
        EXPECT_EQ(resolved->localizedName, c.localizedName);
        EXPECT_EQ(resolved->source, c.source);
    }
}

TEST_F(ApplicationIdentityTest, CarriesExecutableDesktopFileLaunchDateAndMenuVisibility)
{
    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    const auto chrome = identity.resolve(100);
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->executablePath, "/opt/google/chrome/chrome");
    EXPECT_EQ(chrome->desktopFilePath, chromeFile);
    EXPECT_EQ(chrome->iconName, "google-chrome");
    EXPECT_FALSE(chrome->noDisplay);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // Boot time is in seconds and the start of the process in clock ticks after boot. With 100
    // ticks per second, 1000 ticks make 1000 * 1000 / 100 = 10,000 ms; the tick rate is asked of
    // the system because it can differ.
    EXPECT_EQ(chrome->launchDate, QDateTime::fromMSecsSinceEpoch(FakeProcesses::kBootTime * 1000 + 1000 * 1000 / ticksPerSecond, Qt::UTC));

    const auto preferences = identity.resolve(1000);
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->bundleIdentifier, "ibus-setup");
    EXPECT_TRUE(preferences->noDisplay);
}

TEST_F(ApplicationIdentityTest, UnknownOrEndedProcessesResolveFromTheWindowClassOrNotAtAll)
{
    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    // No such process, no valid pid, and pid 0 with an empty class: with nothing to go by the
    // result is empty and not a made-up fallback.
    EXPECT_FALSE(identity.resolve(4242));
    EXPECT_FALSE(identity.resolve(-1));
    EXPECT_FALSE(identity.resolve(0, {}));

    // The window class is enough to find an entry even when the pid is of no use.
    const auto signal = identity.resolve(-1, {"signal", "Signal"});
    ASSERT_TRUE(signal);
    EXPECT_EQ(signal->bundleIdentifier, "org.whispersystems.signal-desktop");
    EXPECT_EQ(signal->source, Source::WindowClass);

    // A class no entry knows still gives an identity: its first part becomes the identifier, its
    // second the name shown.
    const auto unknown = identity.resolve(-1, {"xclock", "XClock"});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->bundleIdentifier, "xclock");
    EXPECT_EQ(unknown->localizedName, "XClock");
    EXPECT_EQ(unknown->source, Source::Fallback);
}

TEST_F(ApplicationIdentityTest, AnswersAreKeptUntilThePidIsReusedOrRunsAnotherProgram)
{
    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    ASSERT_EQ(identity.resolve(800)->bundleIdentifier, "mystery");
    ASSERT_EQ(identity.resolve(800)->bundleIdentifier, "mystery");
    // resolutionCount() counts the real work, so the second call was answered from memory.
    EXPECT_EQ(identity.resolutionCount(), 1);

    // The pid was reused by a later process.
    world.add({800, "/opt/foo/bin/footool", {"footool"}, {}, {}, {}, 5000});
    // The record under pid 800 now has another start time as well as another program, so the old
    // answer no longer fits.
    EXPECT_EQ(identity.resolve(800)->bundleIdentifier, "footool");
    EXPECT_EQ(identity.resolutionCount(), 2);

    // Same process, another program after exec().
    world.add({800, "/usr/bin/python3.11", {"/usr/bin/python3", "/usr/bin/meld"}, {}, {}, {}, 5000});
    // The start time is 5000 as before and just the program differs, so pid and start time alone
    // are not enough to recognise a remembered answer.
    EXPECT_EQ(identity.resolve(800)->bundleIdentifier, "org.gnome.Meld");
    EXPECT_EQ(identity.resolutionCount(), 3);

    world.remove(800);
    // A remembered answer does not outlive its process.
    EXPECT_FALSE(identity.resolve(800));
}

TEST_F(ApplicationIdentityTest, NewDesktopFilesAreSeenAfterTheFoldersChange)
{
    FakeScheduler clock;
    // Installed before the identity object is made, so that the wait between two looks at the
    // folders runs on this clock.
    clock.install();
    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    ASSERT_EQ(identity.resolve(800)->source, Source::Fallback);

    world.addDesktopFile(world.userApplications(), "com.example.Mystery.desktop", "Name=Mystery\nExec=mystery\n");
    // The folders are looked at again only after a while, not on every sample.
    EXPECT_EQ(identity.resolve(800)->source, Source::Fallback);
    clock.advance(std::chrono::seconds(11));
    // The process has not changed, yet its remembered fallback is given up: new entries outdate
    // the answers found without them.
    const auto resolved = identity.resolve(800);
    EXPECT_EQ(resolved->bundleIdentifier, "com.example.Mystery");
    EXPECT_EQ(resolved->source, Source::Executable);
}

// Installing the desktop entries of a build that runs (or removing them) leaves each of its
// programs one application, under the identifier its entry gives it.
TEST_F(ApplicationIdentityTest, OurOwnProgramsAreOneApplicationWhetherOrNotTheirEntriesAreInstalled)
{
    const QString vantry = "/opt/vantry/bin/Vantry";
    const QString helper = "/opt/vantry/bin/VantryHelper";
    // Named in the launch variables before the file exists. During the first check they point at
    // nothing; the entry is written under this very path for the second.
    const QString helperEntry = world.userApplications() + "/info.norvaxel.VantryHelper.desktop";
    world.add({1100, vantry, {vantry}});
    // Vantry started by a tracker that the desktop started from its entry inherits the
    // tracker's launch variables.
    world.add({1101, vantry, {vantry}, {"GIO_LAUNCHED_DESKTOP_FILE=" + helperEntry, "GIO_LAUNCHED_DESKTOP_FILE_PID=1102"}});
    world.add({1102, helper, {helper}, {"GIO_LAUNCHED_DESKTOP_FILE=" + helperEntry, "GIO_LAUNCHED_DESKTOP_FILE_PID=1102"}});

    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    // Gives path, identifier and name of each program, which is what identifies them while no
    // entry is installed.
    identity.setOwnPrograms({{vantry, "info.norvaxel.Vantry2", "Vantry"}, {helper, "info.norvaxel.VantryHelper", "Vantry Helper"}});
    struct Case {
        qint32 pid;
        ApplicationIdentity::WindowClass windowClass;
        QString bundleIdentifier;
        QString localizedName;
    };
    // Pid 1101 is the hard case: its variables name the helper's entry and the helper's pid, but
    // it runs Vantry and has to be reported as such.
    const Case cases[] = {
        {1100, {"Vantry", "Vantry"}, "info.norvaxel.Vantry2", "Vantry"},
        {1101, {"Vantry", "Vantry"}, "info.norvaxel.Vantry2", "Vantry"},
        {1102, {"VantryHelper", "VantryHelper"}, "info.norvaxel.VantryHelper", "Vantry Helper"},
    };
    // Runs the same cases before and after installation. desktopFileId serves as a switch: empty
    // means no entry is expected, other text means the id must equal the bundle identifier, and
    // the text itself is not compared.
    const auto check = [&](const char *stage, const QString &desktopFileId) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(stage) + " " + std::to_string(c.pid));
            const auto resolved = identity.resolve(c.pid, c.windowClass);
            ASSERT_TRUE(resolved);
            EXPECT_EQ(resolved->bundleIdentifier, c.bundleIdentifier);
            EXPECT_EQ(resolved->localizedName, c.localizedName);
            EXPECT_EQ(resolved->executablePath, c.pid == 1102 ? helper : vantry);
            EXPECT_EQ(resolved->desktopFileId, desktopFileId.isEmpty() ? QString() : c.bundleIdentifier);
        }
    };
    check("without entries", {});

    world.addDesktopFile(world.userApplications(), "info.norvaxel.Vantry2.desktop",
                         "Name=Vantry\nExec=\"" + vantry.toUtf8() + "\" %U\nIcon=info.norvaxel.Vantry2\nStartupWMClass=Vantry\n");
    world.addDesktopFile(world.userApplications(), "info.norvaxel.VantryHelper.desktop",
                         "Name=Vantry Helper\nExec=" + helper.toUtf8() + "\nNoDisplay=true\nStartupWMClass=VantryHelper\n");
    // This test installs no fake clock, so it asks for a new look at the folders instead of
    // waiting for one.
    identity.invalidate();
    check("with entries", "installed");
}

TEST_F(ApplicationIdentityTest, FindsTheDesktopFileOfAnIdentifierThroughItsAliases)
{
    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    // The opposite direction to resolve(): from the bundle identifier over its Linux ids to an
    // installed entry, here google-chrome.
    const auto chrome = identity.desktopEntryForBundleIdentifier("com.google.Chrome");
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->path, chromeFile);
    // The identifier itself names a desktop file before any alias does.
    EXPECT_EQ(identity.desktopEntryForBundleIdentifier("org.mozilla.firefox")->desktopId, "org.mozilla.firefox");
    EXPECT_EQ(identity.desktopEntryForBundleIdentifier("com.tinyspeck.slackmacgap")->desktopId, "com.slack.Slack");
    // An identifier without an installed entry and an empty one both give no result.
    EXPECT_FALSE(identity.desktopEntryForBundleIdentifier("com.apple.Safari"));
    EXPECT_FALSE(identity.desktopEntryForBundleIdentifier(""));
}

TEST_F(ApplicationIdentityTest, IconsAreFoundInTheLargestThemeSizeOrAsGiven)
{
    const QString theme = world.dataDirs().at(1) + "/icons/hicolor";
    // The same icon name is placed in two sizes, so the lookup has a choice to make and must take
    // 256x256 over 48x48.
    for (const char *size : {"48x48", "256x256"}) {
        QDir().mkpath(theme + "/" + QString::fromLatin1(size) + "/apps");
        // The content is no real picture: the path is found by folder and file name, without
        // decoding the file.
        FakeProcesses::write(theme + "/" + QString::fromLatin1(size) + "/apps/google-chrome.png", "png");
    }
    const QString absolute = world.dataDirs().at(1) + "/own-icon.svg";
    FakeProcesses::write(absolute, "svg");
    // The Icon line is a full path outside the theme, which has to come back as it stands. The
    // entry also gives pid 800, a mere fallback in other tests, something to match.
    world.addDesktopFile(world.systemApplications(), "mystery.desktop", "Name=Mystery\nExec=mystery\nIcon=" + absolute.toUtf8() + "\n");

    ApplicationIdentity identity(world.procRoot(), world.dataDirs());
    EXPECT_EQ(identity.resolve(100)->iconPath, theme + "/256x256/apps/google-chrome.png");
    EXPECT_EQ(identity.resolve(800)->iconPath, absolute);
    // The entry for footool has no Icon line, so the path is empty and no substitute is offered.
    EXPECT_EQ(identity.resolve(600)->iconPath, "");
    EXPECT_EQ(identity.iconFilePath(identity.desktopEntryForBundleIdentifier("com.google.Chrome")->icon),
              theme + "/256x256/apps/google-chrome.png");
}

TEST(ApplicationAliasesTest, MapsLinuxIdsWhateverTheirSuffixOrCase)
{
    EXPECT_EQ(ApplicationAliases::bundleIdentifier("google-chrome"), "com.google.Chrome");
    EXPECT_EQ(ApplicationAliases::bundleIdentifier("google-chrome.desktop"), "com.google.Chrome");
    EXPECT_EQ(ApplicationAliases::bundleIdentifier("Google-Chrome"), "com.google.Chrome");
    EXPECT_EQ(ApplicationAliases::bundleIdentifier("com.slack.Slack"), "com.tinyspeck.slackmacgap");
    EXPECT_EQ(ApplicationAliases::bundleIdentifier("org.gnome.Nautilus"), std::nullopt);
    EXPECT_EQ(ApplicationAliases::bundleIdentifier(""), std::nullopt);
    // Without an alias the table answers nullopt, while this function falls back to the id it was
    // given.
    EXPECT_EQ(ApplicationIdentity::bundleIdentifierForLinuxId("org.gnome.Nautilus"), "org.gnome.Nautilus");
    // Several Linux ids can lead to one identifier, so the way back gives a collection and not a
    // single id.
    EXPECT_TRUE(ApplicationAliases::linuxIds("com.google.Chrome").contains("google-chrome-stable"));
}

// Goes through the whole table, so a newly added row is checked without a test of its own.
TEST(ApplicationAliasesTest, EveryLinuxIdHasOneIdentifierWhateverItsCase)
{
    QHash<QString, QString> seen;
    for (const ApplicationAliases::Alias &alias : ApplicationAliases::table()) {
        // Lower case, because lookups ignore case: two rows that differ just in case answer the
        // same question.
        const QString id = QString::fromLatin1(alias.linuxId).toLower();
        const QString identifier = QString::fromLatin1(alias.bundleIdentifier);
        EXPECT_FALSE(identifier.isEmpty()) << alias.linuxId;
        // Such a row would add nothing, since an id without an alias already stands for itself.
        EXPECT_NE(QString::fromLatin1(alias.linuxId), identifier) << "a row that maps an id to itself";
        if (seen.contains(id)) {
            // Repeated ids are allowed as long as they agree: "Foo" and "foo" may both be listed
            // if they name the same identifier. Otherwise the answer would depend on which row is
            // met first.
            EXPECT_EQ(seen.value(id), identifier) << alias.linuxId;
        }
        seen.insert(id, identifier);
    }
}

} // namespace
