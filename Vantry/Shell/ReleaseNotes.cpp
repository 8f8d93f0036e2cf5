/*
 * Streams an AppStream document into a list of releases, sorts it by version, and can cut out a
 * range or render one description as HTML. One XML reader is passed down through the parsing
 * helpers. Each of them must consume exactly the element it was called on, end tag included, or
 * the loops above it lose their place. Malformed XML discards the whole result, whereas a release
 * without a usable version is merely left out.
 */
#include "Vantry/Shell/ReleaseNotes.h"

#include <QFile>
#include <QLoggingCategory>
#include <QXmlStreamReader>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReleaseNotes, "vantry.shell")

namespace {

// The text of an element and everything inside it (<em>, <code>), with runs of white space made
// one space, as AppStream reads it.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    // The reader already stands on the start tag, hence 1. For <p>a <em>b</em></p> the depth goes
    // 1, 2, 1, 0 and the text is "a b". atEnd() is also true after an XML error, so broken input
    // ends the loop as well.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text.simplified();
}

// Flattens the description into one sequence: ordered and unordered lists give the same kind of
// block, and where one list ends and an adjacent one begins is not kept. Empty paragraphs and
// items are dropped.
QList<ReleaseNotes::Block> readDescription(QXmlStreamReader &xml)
{
    QList<ReleaseNotes::Block> blocks;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"p") {
            const QString text = elementText(xml);
            if (!text.isEmpty())
                blocks.append({ReleaseNotes::Block::Kind::paragraph, text});
        } else if (name == u"ul" || name == u"ol") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"li") {
                    const QString text = elementText(xml);
                    if (!text.isEmpty())
                        blocks.append({ReleaseNotes::Block::Kind::listItem, text});
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else {
            // Without the skip, the next read would step into the unknown element's children, and
            // its end tag would end this loop too early.
            xml.skipCurrentElement();
        }
    }
    return blocks;
}

} // namespace

// Rebuilds the lists from runs of neighbouring items. A paragraph, two items and a paragraph give
// one <p>, one <ul> holding two <li>, and another <p>.
QString ReleaseNotes::Release::descriptionHtml() const
{
    QString html;
    bool inList = false;
    for (const Block &block : description) {
        const bool item = block.kind == Block::Kind::listItem;
        if (item && !inList)
            html += QStringLiteral("<ul>");
        if (!item && inList)
            html += QStringLiteral("</ul>");
        inList = item;
        html += (item ? QStringLiteral("<li>") : QStringLiteral("<p>")) + block.text.toHtmlEscaped()
                + (item ? QStringLiteral("</li>") : QStringLiteral("</p>"));
    }
    // A description that ends with an item has no following paragraph to close its list.
    if (inList)
        html += QStringLiteral("</ul>");
    return html;
}

std::optional<QList<ReleaseNotes::Release>> ReleaseNotes::parse(const QByteArray &metainfo, QString *error)
{
    QXmlStreamReader xml(metainfo);
    QList<Release> releases;
    if (!xml.readNextStartElement() || xml.name() != u"component") {
        // Malformed or empty input has a reader error to report; well-formed XML with another root
        // element does not, so it gets a fixed text.
        if (error)
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("not an AppStream component");
        return std::nullopt;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != u"releases") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"release") {
                xml.skipCurrentElement();
                continue;
            }
            Release release;
            release.version = xml.attributes().value(QLatin1String("version")).toString().trimmed();
            // A missing or unreadable date gives an invalid QDate, and the release is kept.
            release.date = QDate::fromString(xml.attributes().value(QLatin1String("date")).toString(), Qt::ISODate);
            while (xml.readNextStartElement()) {
                if (xml.name() == u"description")
                    release.description = readDescription(xml);
                else
                    xml.skipCurrentElement();
            }
            // A release without a version number cannot be placed among the others.
            if (!release.versionNumber().isNull())
                releases.append(release);
        }
    }
    // readNextStartElement() answers false at an end tag and on an error alike, so only this check
    // tells a complete list from one cut short.
    if (xml.hasError()) {
        if (error)
            *error = xml.errorString();
        return std::nullopt;
    }
    // Versions compare by number, so 1.10 comes before 1.9. Releases with equal versions keep
    // their document order.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const Release &a, const Release &b) { return a.versionNumber() > b.versionNumber(); });
    return releases;
}

QString ReleaseNotes::builtInMetainfoPath()
{
    return QStringLiteral(":/WhatsNew/info.norvaxel.Vantry2.metainfo.xml");
}

QList<ReleaseNotes::Release> ReleaseNotes::builtIn()
{
    // Resources linked in from a static library may not be registered without this, and the open
    // below would then fail.
    Q_INIT_RESOURCE(WhatsNewResources);
    QFile file(builtInMetainfoPath());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcReleaseNotes) << "The built-in release notes are missing";
        return {};
    }
    QString error;
    const auto releases = parse(file.readAll(), &error);
    if (!releases)
        qCWarning(lcReleaseNotes) << "The built-in release notes do not parse:" << error;
    return releases.value_or(QList<Release>());
}

// The lower bound is excluded and the upper one included: after 2.1 up to 2.3 gives 2.3 and 2.2.
// The order is simply that of the input.
QList<ReleaseNotes::Release> ReleaseNotes::between(const QList<Release> &releases, const QVersionNumber &after, const QVersionNumber &upTo)
{
    QList<Release> result;
    for (const Release &release : releases) {
        const QVersionNumber version = release.versionNumber();
        if (version > after && version <= upTo)
            result.append(release);
    }
    return result;
}
