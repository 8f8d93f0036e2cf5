#include "Platform/Accessibility/WindowTitleDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace Platform {

namespace {

// A title is short, but each candidate costs a look at the file system; a title full of dashes
// must not cost dozens.
constexpr int maximumLookups = 12;

// The title, then the title cut at each application separator, from the last one back: a path
// may hold " - " itself, so the longest part that names a file wins.
QStringList headsOf(const QString &title)
{
    QStringList heads{title};
    // What stands between a document and the application's name: a hyphen, an em or an en dash.
    QList<qsizetype> cuts;
    for (QStringView separator : {QStringView(u" - "), QStringView(u" \u2014 "), QStringView(u" \u2013 ")}) {
        for (qsizetype at = title.indexOf(separator); at > 0; at = title.indexOf(separator, at + 1))
            cuts.append(at);
    }
    std::sort(cuts.begin(), cuts.end(), std::greater<>());
    // An application's name is at the end: the first few cuts from the right are the ones
    // that can set it aside.
    if (cuts.size() > maximumLookups)
        cuts.resize(maximumLookups);
    for (const qsizetype cut : cuts)
        heads.append(title.left(cut));
    return heads;
}

// Editors mark a modified document after its name: a star ("report.txt * — Kate"), a plus
// ("notes.txt + (/tmp/docs) - VIM"), or a word.
QString withoutTrailingMark(const QString &text)
{
    for (const QLatin1String mark :
         {QLatin1String(" *"), QLatin1String(" +"), QLatin1String(" [modified]"), QLatin1String(" [Modified]")}) {
        if (text.endsWith(mark))
            return text.chopped(mark.size()).trimmed();
    }
    return text;
}

QString expandedFolder(const QString &folder, const QString &homeFolder)
{
    if (folder == QLatin1String("~"))
        return homeFolder;
    if (folder.startsWith(QLatin1String("~/")))
        return homeFolder.isEmpty() ? QString() : homeFolder + folder.mid(1);
    return folder;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// The paths a part of a title may name: the part itself as a path, and "name (folder)".
QStringList pathsIn(const QString &part, const QString &homeFolder)
{
    QStringList paths;
    if (part.startsWith(QLatin1Char('/')) || part.startsWith(QLatin1String("~/")))
        paths.append(expandedFolder(part, homeFolder));
    if (part.endsWith(QLatin1Char(')'))) {
        // The folder may hold parentheses of its own, so every opening one is tried.
        for (qsizetype open = part.indexOf(QLatin1String(" (")); open > 0; open = part.indexOf(QLatin1String(" ("), open + 1)) {
            const QString name = part.left(open).trimmed();
            const QString folder = expandedFolder(part.mid(open + 2).chopped(1).trimmed(), homeFolder);
            if (!folder.startsWith(QLatin1Char('/')))
                continue;
            for (const QString &candidate : {name, withoutTrailingMark(name)}) {
                const QString path = QDir(folder).filePath(candidate);
                if (isPlainFileName(candidate) && !paths.contains(path))
                    paths.append(path);
            }
        }
    }
    return paths;
}

} // namespace

QString WindowTitleDocument::filePath(const QString &title, const QString &homeFolder)
{
    QString text = title.trimmed();
    // The mark of a modified document that GTK editors put in front ("*/tmp/notes.txt - Mousepad").
    if (text.startsWith(QLatin1Char('*')))
        text = text.mid(1).trimmed();
    if (text.isEmpty() || text.contains(QChar(0)))
        return {};

    int lookups = 0;
    QStringList tried;
    for (const QString &head : headsOf(text)) {
        const QString trimmed = head.trimmed();
        QStringList parts{trimmed};
        if (const QString unmarked = withoutTrailingMark(trimmed); unmarked != trimmed)
            parts.append(unmarked);
        for (const QString &part : parts) {
            for (const QString &path : pathsIn(part, homeFolder)) {
                if (tried.contains(path))
                    continue;
                if (++lookups > maximumLookups)
                    return {};
                tried.append(path);
                // Only the file's kind is looked up (following links): the file is never opened.
                if (QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return {};
}

QString WindowTitleDocument::filePath(const QString &title)
{
    return filePath(title, QDir::homePath());
}

QString WindowTitleDocument::fileAddress(const QString &title)
{
    const QString path = filePath(title);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace Platform
