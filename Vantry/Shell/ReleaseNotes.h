#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVersionNumber>

#include <optional>

// The program's own release notes: the <releases> of its AppStream metainfo, the file software
// centres show. The metainfo is built into the program, so the notes always match the build.
class ReleaseNotes {
public:
    // One paragraph or one list item of a release's description, as plain text.
    struct Block {
        enum class Kind { paragraph, listItem };
        Kind kind = Kind::paragraph;
        QString text;
        friend bool operator==(const Block &, const Block &) = default;
    };
    struct Release {
        QString version;
        QDate date;
        QList<Block> description;
        QVersionNumber versionNumber() const { return QVersionNumber::fromString(version); }
        // The description as HTML for a label: every text escaped.
        QString descriptionHtml() const;
    };

    // The releases of a metainfo document, newest first (by version); nothing when it does not
    // parse, with the reason in *error.
    static std::optional<QList<Release>> parse(const QByteArray &metainfo, QString *error = nullptr);
    // The metainfo built into the program.
    static QString builtInMetainfoPath();
    static QList<Release> builtIn();

    // The releases after `after` up to and including `upTo`, newest first.
    static QList<Release> between(const QList<Release> &releases, const QVersionNumber &after, const QVersionNumber &upTo);
};
