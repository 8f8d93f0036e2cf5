/*
 * Checks the reading of desktop entry files: splitting an Exec line into words, filling in its
 * field codes, and looking up keys, booleans and translations. splitExec is tested on its own,
 * while command() is reached through parse(), since it needs the entry's other keys as well.
 */
#include "Platform/Foundation/DesktopEntry.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(DesktopEntryTest, ExecSplitsWithTheFormatsQuotingAndNoShell)
{
    // words is nullopt when the whole line must be refused, which is not the same as an empty
    // list.
    struct Case {
        QString exec;
        std::optional<QStringList> words;
    };
    // The raw strings show the backslashes as splitExec gets them: "a\\b" in quotes becomes a, one
    // backslash, b. A run of spaces and tabs is one separator, and quotes keep the space in
    // /opt/My App inside its word.
    const Case cases[] = {
        {"vantry --flag", QStringList{"vantry", "--flag"}},
        {"  vantry\t  a  ", QStringList{"vantry", "a"}},
        {R"("/opt/My App/bin/app" --x)", QStringList{"/opt/My App/bin/app", "--x"}},
        {R"(app "say \"hi\"" "\$HOME" "a\\b")", QStringList{"app", R"(say "hi")", "$HOME", R"(a\b)"}},
        // Shell syntax is just text: no expansion, no pipes, no command substitution.
        {"app ; rm -rf ~ | cat `id` $(id)", QStringList{"app", ";", "rm", "-rf", "~", "|", "cat", "`id`", "$(id)"}},
        {R"(app "unterminated)", std::nullopt},
        {R"(app "bad \q escape")", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopEntry::splitExec(c.exec), c.words) << c.exec.toStdString();
}

TEST(DesktopEntryTest, FieldCodesExpandToFilesNamesOrNothing)
{
    struct Case {
        QString exec;
        QList<QUrl> urls;
        QStringList arguments;
        std::optional<QStringList> command;
    };
    const QUrl file = QUrl::fromLocalFile("/home/u/My Backup.vantrysbackup");
    const QUrl link("vantry2://open?x=1");
    // %U gives one encoded URL per word in the order passed, while %F and %f give local paths. A
    // file code with no file removes its word, but %d and %m leave empty words behind. %i becomes
    // two words, --icon and the Icon value.
    const Case cases[] = {
        {"app %U", {link, file}, {}, QStringList{"app", link.toString(QUrl::FullyEncoded), file.toString(QUrl::FullyEncoded)}},
        {"app %F", {file}, {}, QStringList{"app", "/home/u/My Backup.vantrysbackup"}},
        {"app %f", {}, {}, QStringList{"app"}},
        {"app --file=%f", {file}, {}, QStringList{"app", "--file=/home/u/My Backup.vantrysbackup"}},
        {"app %c %k 100%%", {}, {}, QStringList{"app", "Vantry", "/apps/vantry.desktop", "100%"}},
        {"app %i %d %m", {}, {}, QStringList{"app", "--icon", "vantry", "", ""}},
        // No file code: files and arguments follow the command.
        {"app --minimized",
         {file},
         {"--fromCrashRecovery"},
         QStringList{"app", "--minimized", "/home/u/My Backup.vantrysbackup", "--fromCrashRecovery"}},
        {"app %U", {}, {"--x"}, QStringList{"app", "--x"}},
        {"%f", {}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Name and Icon feed %c and %i; the path handed to parse feeds %k.
        const QByteArray contents = "[Desktop Entry]\nName=Vantry\nIcon=vantry\nExec=" + c.exec.toUtf8() + "\n";
        const auto entry = DesktopEntry::parse(contents, "/apps/vantry.desktop");
        // This holds for the lone %f as well: the entry parses, and only command() has nothing to
        // give.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->command(c.urls, c.arguments), c.command) << c.exec.toStdString();
    }
}

TEST(DesktopEntryTest, ParsesOnlyTheDesktopEntryGroup)
{
    // Exec and Name come again in the action group, so reading past the main group could turn Exec
    // into "other". The doubled backslashes put the two-character escapes \s and \n into the data,
    // which value() returns as a space and a newline.
    const QByteArray contents = "# comment\n[Desktop Entry]\nName=Tracker\nName[de]=Erfasser\nExec=tracker\n"
                                "Comment=Line\\sone\\nTwo\nHidden=true\n[Desktop Action New]\nExec=other\nName=Other\n";
    const auto entry = DesktopEntry::parse(contents);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value("Exec"), "tracker");
    EXPECT_EQ(entry->value("Comment"), "Line one\nTwo");
    EXPECT_TRUE(entry->isHidden());
    EXPECT_FALSE(DesktopEntry::parse("[Something Else]\nExec=x\n"));
}

TEST(DesktopEntryTest, BooleansAndTranslationsFollowTheFormat)
{
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nName=App\nName[de]=Anwendung\nComment[de]=Kommentar\n"
                                           "Comment=Note\nA=true\nB=True\nC=false\nD=yes\nE=\n");
    ASSERT_TRUE(entry);
    // For A, B and C the fallback is the opposite of the expected value, so returning the default
    // by mistake would fail. B shows that case does not matter.
    const struct {
        const char *key;
        bool fallback;
        bool value;
    } cases[] = {
        {"A", false, true},
        {"B", false, true},
        {"C", true, false},
        // Neither word: the caller's default holds.
        {"D", false, false},
        {"D", true, true},
        {"E", true, true},
        {"Missing", true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry->boolean(QString::fromLatin1(c.key), c.fallback), c.value) << c.key << " " << c.fallback;
    // The locale carries a country and an encoding, yet it matches the plain Name[de].
    EXPECT_EQ(entry->localizedValue("Name", "de_DE.UTF-8"), "Anwendung");
    EXPECT_EQ(entry->localizedValue("Comment", "de_DE.UTF-8"), "Note") << "only the name's translations are kept";
    EXPECT_FALSE(entry->contains("Comment[de]"));
}

} // namespace
