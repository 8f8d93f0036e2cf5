// The release notes the program reads from its own metainfo.
#include "Vantry/Shell/ReleaseNotes.h"

#include "Platform/Foundation/Bundle.h"

#include <gtest/gtest.h>

namespace {

using Block = ReleaseNotes::Block;

// Wraps the given releases in a complete component. The description outside the releases is there
// to show that its text does not end up in one of them.
QByteArray component(const QByteArray &releases)
{
    return "<?xml version=\"1.0\"?><component type=\"desktop-application\"><id>x</id><name>X</name>"
           "<description><p>Not a release.</p></description><releases>"
           + releases + "</releases></component>";
}

TEST(ReleaseNotes, ReadsEachReleasesVersionDateAndDescriptionNewestFirst)
{
    // Four releases go in and three come out, as the one without a version is dropped. Runs of
    // spaces and line breaks shrink to one space, and inline elements such as em and code leave
    // only their text. The blank list item and the unknown element yield no block, while items of
    // both list types become listItem.
    const auto releases = ReleaseNotes::parse(component(R"(
        <release version="2.0.10" date="2027-03-01"><description><p>Ten.</p></description></release>
        <release version="2.1" date="2027-04-01">
          <description>
            <p>Faster   start,
               <em>much</em> faster.</p>
            <ul><li>One <code>fix</code></li><li> </li><li>Two &amp; three</li></ul>
            <ol><li>Ordered</li></ol>
            <unknown>skipped</unknown>
          </description>
          <url>https://example.org</url>
        </release>
        <release version="2.0.9"/>
        <release date="2027-01-01"><description><p>No version: left out.</p></description></release>
    )"));
    ASSERT_TRUE(releases);
    ASSERT_EQ(releases->size(), 3);
    // By version number, not by text or by order in the file: 2.1 > 2.0.10 > 2.0.9.
    EXPECT_EQ(releases->at(0).version, QStringLiteral("2.1"));
    EXPECT_EQ(releases->at(1).version, QStringLiteral("2.0.10"));
    EXPECT_EQ(releases->at(2).version, QStringLiteral("2.0.9"));
    EXPECT_EQ(releases->at(0).date, QDate(2027, 4, 1));
    // Only the version is required: 2.0.9 has neither date nor description and is still kept, with
    // an invalid date and no blocks.
    EXPECT_FALSE(releases->at(2).date.isValid());
    EXPECT_TRUE(releases->at(2).description.isEmpty());
    EXPECT_EQ(releases->at(0).description, (QList<Block>{{Block::Kind::paragraph, QStringLiteral("Faster start, much faster.")},
                                                         {Block::Kind::listItem, QStringLiteral("One fix")},
                                                         {Block::Kind::listItem, QStringLiteral("Two & three")},
                                                         {Block::Kind::listItem, QStringLiteral("Ordered")}}));
    // Neighbouring list items share one ul, so the ordered item joins the two before it. The
    // ampersand is a plain character in the block's text and is escaped again for the HTML.
    EXPECT_EQ(releases->at(0).descriptionHtml(),
              QStringLiteral("<p>Faster start, much faster.</p><ul><li>One fix</li><li>Two &amp; three</li><li>Ordered</li></ul>"));
}

TEST(ReleaseNotes, TextFromTheFileNeverBecomesMarkup)
{
    const auto releases = ReleaseNotes::parse(
        component(R"(<release version="3"><description><p>&lt;img src=x onerror=alert(1)&gt; &lt;b&gt;</p></description></release>)"));
    ASSERT_TRUE(releases);
    // Parsing turns the entities into real angle brackets, so descriptionHtml() has to escape them
    // again. Otherwise the img and b here would become elements.
    EXPECT_EQ(releases->first().descriptionHtml(), QStringLiteral("<p>&lt;img src=x onerror=alert(1)&gt; &lt;b&gt;</p>"));
}

TEST(ReleaseNotes, AFileThatDoesNotParseSaysWhy)
{
    // One document breaks off in the middle, one is well formed but has the wrong root element,
    // and one is empty.
    for (const QByteArray &broken : {QByteArray("<component><releases><release version=\"1\">"), QByteArray("<html/>"), QByteArray()}) {
        // Declared inside the loop, so that a message from one document cannot pass for the next
        // one's.
        QString error;
        EXPECT_FALSE(ReleaseNotes::parse(broken, &error)) << broken.constData();
        EXPECT_FALSE(error.isEmpty()) << broken.constData();
    }
}

TEST(ReleaseNotes, BetweenTakesTheReleasesAfterOneVersionUpToAnother)
{
    const auto releases = *ReleaseNotes::parse(component(
        R"(<release version="2.2"/><release version="2.1.1"/><release version="2.1"/><release version="2.0"/><release version="1.9"/>)"));
    auto versions = [](const QList<ReleaseNotes::Release> &list) {
        QStringList result;
        for (const auto &release : list)
            result.append(release.version);
        return result;
    };
    // The lower end is left out and the upper end included: from 2.0 to 2.1.1 drops 2.0 and takes
    // 2.1.1 and 2.1.
    EXPECT_EQ(versions(ReleaseNotes::between(releases, QVersionNumber(2, 0), QVersionNumber(2, 1, 1))), (QStringList{"2.1.1", "2.1"}));
    // With equal ends nothing lies after the first, so the list is empty.
    EXPECT_EQ(versions(ReleaseNotes::between(releases, QVersionNumber(2, 1), QVersionNumber(2, 1))), QStringList());
    // The ends need not be releases in the list. 1.9 lies below 1.9.5 and is left out, while 2.0
    // is not later than 2.0.0 and is taken.
    EXPECT_EQ(versions(ReleaseNotes::between(releases, QVersionNumber(1, 9, 5), QVersionNumber(2, 0, 0))), QStringList{"2.0"});
}

// The newest entry must carry the program's own version, so raising the version without adding
// notes for it fails here.
TEST(ReleaseNotes, TheBuiltInNotesDescribeThisBuildsVersion)
{
    const QList<ReleaseNotes::Release> releases = ReleaseNotes::builtIn();
    ASSERT_FALSE(releases.isEmpty());
    // Checked separately, so that two empty versions cannot pass as equal.
    EXPECT_FALSE(Platform::Bundle::main().version().isEmpty());
    EXPECT_EQ(releases.first().version, Platform::Bundle::main().version());
    EXPECT_TRUE(releases.first().date.isValid());
    EXPECT_FALSE(releases.first().description.isEmpty()) << "the current release has notes to show";
}

} // namespace
