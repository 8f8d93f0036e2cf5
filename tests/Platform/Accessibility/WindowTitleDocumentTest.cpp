// Which file an editor's window title names, against files the test makes.
#include "Platform/Accessibility/WindowTitleDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using Platform::WindowTitleDocument;

namespace {

// One row of the table below. Both strings pass through expand() before use, so neither may hold
// "{T}" with another meaning.
struct TitleCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores, as GoogleTest demands.
    const char *name;
    // "{T}" stands for the test's folder; "~" is the test's home folder, {T}/home.
    const char *title;
    // The path the title names, "{T}" again; empty when it names nothing.
    const char *named;
};

// The rows share one folder of files, made once for the whole suite, since the test body writes
// nothing to it. A test that changed a file here would change what later rows see.
class WindowTitleDocumentTest : public ::testing::TestWithParam<TitleCase> {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder outlives each test object and goes away at a chosen
        // moment: deleting a QTemporaryDir also removes its contents from disk.
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        const QDir root(folder->path());
        ASSERT_TRUE(root.mkpath("docs"));
        ASSERT_TRUE(root.mkpath("home/docs"));
        ASSERT_TRUE(root.mkpath("a (old) folder"));
        // The folders above must exist first, because opening a QFile for writing does not create
        // its parent folders. Several names carry characters that also mark structure in a title:
        // " - ", parentheses and "*".
        for (const char *file : {"notes-2027.txt", "docs/report.txt", "docs/report (1).txt", "My - Notes.txt", "home/todo.md",
                                 "home/docs/plan.txt", "a (old) folder/x.txt", "star*.txt"}) {
            QFile f(root.filePath(QString::fromUtf8(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file;
            f.write("text\n");
        }
        // QFile::link takes the target first and the new link's name second.
        ASSERT_TRUE(QFile::link(root.filePath("notes-2027.txt"), root.filePath("link-to-file.txt")));
        ASSERT_TRUE(QFile::link(root.filePath("docs"), root.filePath("link-to-folder")));
        // gone.txt is never created. It serves as the target of a link that leads nowhere, and as
        // the missing file of another row.
        ASSERT_TRUE(QFile::link(root.filePath("gone.txt"), root.filePath("dangling.txt")));
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // Replaces each "{T}" in the text. It needs the folder, so it can be called only between the
    // suite's set-up and tear-down.
    static QString expand(const char *text) { return QString::fromUtf8(text).replace("{T}", folder->path()); }

    static inline QTemporaryDir *folder = nullptr;
};

TEST_P(WindowTitleDocumentTest, NamesOnlyAnExistingRegularFile)
{
    const QString title = expand(GetParam().title);
    const QString home = folder->path() + QStringLiteral("/home");
    EXPECT_EQ(WindowTitleDocument::filePath(title, home), expand(GetParam().named)) << title.toStdString();
}

// Some rows rule out simple parsing when taken together. "My - Notes.txt - Mousepad" needs the cut
// at the last dash, "notes-2027.txt - Notes - Editor" at the first. "report (1).txt ({T}/docs)"
// has an earlier parenthesis outside the folder part, "a (old) folder" a later one inside it. The
// web address ends in a path that does exist, so finding an existing path somewhere in the title
// is not enough.
INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTitleDocumentTest,
    ::testing::Values(
        // The path itself, with an application's suffix or without one.
        TitleCase{"absolute_path", "{T}/notes-2027.txt - Mousepad", "{T}/notes-2027.txt"},
        TitleCase{"absolute_path_alone", "{T}/notes-2027.txt", "{T}/notes-2027.txt"},
        TitleCase{"em_dash_suffix", "{T}/docs/report.txt \u2014 Kate", "{T}/docs/report.txt"},
        TitleCase{"en_dash_suffix", "{T}/docs/report.txt \u2013 Editor", "{T}/docs/report.txt"},
        TitleCase{"dash_inside_the_name", "{T}/My - Notes.txt - Mousepad", "{T}/My - Notes.txt"},
        TitleCase{"suffix_of_several_parts", "{T}/notes-2027.txt - Notes - Editor", "{T}/notes-2027.txt"},
        TitleCase{"surrounding_space", "  {T}/notes-2027.txt - Mousepad  ", "{T}/notes-2027.txt"},
        // The file name with its folder in parentheses.
        TitleCase{"name_with_folder", "report.txt ({T}/docs) - gedit", "{T}/docs/report.txt"},
        TitleCase{"name_with_parentheses", "report (1).txt ({T}/docs) - gedit", "{T}/docs/report (1).txt"},
        TitleCase{"folder_with_parentheses", "x.txt ({T}/a (old) folder) - gedit", "{T}/a (old) folder/x.txt"},
        TitleCase{"folder_under_home", "plan.txt (~/docs) - gedit", "{T}/home/docs/plan.txt"},
        TitleCase{"folder_is_home", "todo.md (~) - gedit", "{T}/home/todo.md"},
        TitleCase{"path_under_home", "~/todo.md - Mousepad", "{T}/home/todo.md"},
        TitleCase{"relative_folder", "report.txt (docs) - gedit", ""},
        TitleCase{"name_that_is_a_path", "docs/report.txt ({T}) - gedit", ""},
        // Modified documents.
        TitleCase{"modified_prefix", "*{T}/notes-2027.txt - Mousepad", "{T}/notes-2027.txt"},
        TitleCase{"modified_prefix_with_folder", "*report.txt ({T}/docs) - gedit", "{T}/docs/report.txt"},
        TitleCase{"modified_mark_after_the_name", "{T}/docs/report.txt * \u2014 Kate", "{T}/docs/report.txt"},
        TitleCase{"modified_mark_before_the_folder", "report.txt + ({T}/docs) - VIM", "{T}/docs/report.txt"},
        TitleCase{"star_that_belongs_to_the_name", "{T}/star*.txt - Mousepad", "{T}/star*.txt"},
        // What names nothing.
        TitleCase{"missing_file", "{T}/gone.txt - Mousepad", ""}, TitleCase{"folder", "{T}/docs - Files", ""},
        TitleCase{"folder_in_gedit_form", "docs ({T}) - gedit", ""}, TitleCase{"looks_like_a_path", "10/12 done - Tasks", ""},
        TitleCase{"fraction", "3/4", ""}, TitleCase{"web_address", "https://example.com{T}/notes-2027.txt - Chromium", ""},
        TitleCase{"file_address", "file://{T}/notes-2027.txt - Firefox", ""}, TitleCase{"file_name_alone", "notes-2027.txt - Mousepad", ""},
        TitleCase{"root", "/ - Files", ""}, TitleCase{"empty", "", ""}, TitleCase{"only_a_star", "*", ""},
        // Links: to a regular file allowed, to a folder or to nothing not.
        TitleCase{"link_to_a_file", "{T}/link-to-file.txt - Mousepad", "{T}/link-to-file.txt"},
        TitleCase{"link_to_a_folder", "{T}/link-to-folder - Mousepad", ""}, TitleCase{"dangling_link", "{T}/dangling.txt - Mousepad", ""}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(WindowTitleDocumentFileAddressTest, FileAddressOfTheNamedFile)
{
    QTemporaryDir folder;
    // The space and the accented letter are characters that a URL may have to carry in encoded
    // form.
    const QString path = folder.filePath(QStringLiteral("notes 2027 \u00e9.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString address = WindowTitleDocument::fileAddress(path + QStringLiteral(" - Mousepad"));
    EXPECT_TRUE(address.startsWith(QStringLiteral("file:///"))) << address.toStdString();
    // Decoding the address and comparing paths checks the round trip without fixing which
    // characters are escaped.
    EXPECT_EQ(QUrl(address).toLocalFile(), path);
    // A title that names a folder gives no address. Qt compares null and empty strings as equal,
    // so either would pass.
    EXPECT_EQ(WindowTitleDocument::fileAddress(folder.path() + QStringLiteral(" - Files")), QString());
}

} // namespace
