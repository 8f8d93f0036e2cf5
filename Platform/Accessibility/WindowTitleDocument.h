#pragma once

#include <QString>

namespace Platform {

// The file a window's title names. Many editors offer no document to accessibility and show
// their file only in the title: "/home/u/notes.txt - Mousepad", "*/home/u/notes.txt - Mousepad"
// while modified, "report.txt (~/docs) - gedit", "report.txt * — Kate", "notes.txt + (/tmp) - VIM".
// The title names a file when, after a modified mark and the application's suffix are set aside,
// it holds an absolute path ("~" standing for the home folder), or a file name followed by its
// folder in parentheses, and that path is an existing regular file (a link to one counts). Files
// are only looked up, never opened. Anything else ("10/12 done", an address, a folder, a file
// that is gone) names nothing.
class WindowTitleDocument {
public:
    WindowTitleDocument() = delete;

    // The path as the title names it ("~" expanded to homeFolder), or empty.
    static QString filePath(const QString &title, const QString &homeFolder);
    // The same, with the user's home folder.
    static QString filePath(const QString &title);
    // The file address ("file:///…") of filePath(title), or empty: the form a document interface
    // gives, so that both read alike.
    static QString fileAddress(const QString &title);
};

} // namespace Platform
