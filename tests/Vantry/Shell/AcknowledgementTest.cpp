/*
 * Drives the acknowledgements data from its raw entries to the two places that show them, the
 * credits HTML page and the card screen. The pure functions for icons and list items are checked
 * against tables of inputs and exact outputs. The later tests take the shared entry list as their
 * reference, so page and screen must follow its content, and the screen its order too. Opening a
 * link is observed through a recording workspace installed as the shared one, which keeps the
 * click inside the test.
 */
#include "Vantry/Shell/Acknowledgement.h"
#include "Vantry/Shell/AcknowledgementCard.h"
#include "Vantry/Shell/AcknowledgementsView.h"
#include "Vantry/Shell/Person.h"

#include "Platform/AppKit/RecordingWorkspace.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSet>
#include <QTest>

namespace {

// Several names hold keywords of more than one row, and the expected symbol fixes which row wins.
// "Event Network Kit" holds both words of the network row and gets "network", while "Network Kit"
// holds one of them and falls through to "shippingbox", the symbol for names that match no row.
TEST(AcknowledgementTest, IconRuleTakesTheFirstMatchingRowOfTheLowerCasedName)
{
    const struct {
        const char *name;
        const char *symbol;
    } cases[] = {
        {"Qt Charts", "chart.line.uptrend.xyaxis"},
        {"SQLite", "cylinder"},
        {"SQLite Migration Manager", "cylinder"}, // row 2 before row 20
        {"Schema Migration", "arrow.right.arrow.left"},
        {"RxSwitch", "arrow.triangle.2.circlepath"},
        {"Zstandard", "doc.zipper"},
        {"ZIPFoundation", "doc.zipper"}, // upper case still matches
        {"Crash Recorder", "lock.shield"},
        {"Event Network Kit", "network"},
        {"File Events Kit", "bell.badge"}, // one keyword of the network row is not enough
        {"Network Kit", "shippingbox"},
        {"grpc core", "antenna.radiowaves.left.and.right"},
        {"protobuf runtime", "doc.text"},
        {"JSON values", "curlybraces"},
        {"Script Bridge", "applescript"},
        {"notify-watcher", "bell.badge"},
        {"Wall Timer", "timer"},
        {"Move Prompt", "folder.badge.plus"},
        {"libxlsxwriter", "tablecells"},
        {"Shortcut Recorder", "command.square"},
        {"Confetti View", "party.popper"},
        {"Algorithms", "function"},
        {"DejaVu Fonts", "textformat"},
        {"OpenSSL", "lock.circle"},
        {"Build Tool", "hammer"},
        {"Async Compat", "clock.arrow.2.circlepath"},
        {"bsdiff", "checkmark.shield"},
        {"Ed25519", "checkmark.shield"},
        {"Utility Belt", "shippingbox"},
        {"", "shippingbox"},
    };
    for (const auto &c : cases) {
        // Puts the library name into a failure, which would otherwise show nothing but two
        // symbols.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acknowledgementIcon(QString::fromUtf8(c.name)), QString::fromUtf8(c.symbol));
    }
}

// A credit that starts with lower-case "by" follows the name after a space; another text is set
// off by a dash. A link text that gives no URL leaves the bare name without an anchor. Escaping
// covers the name, the credit and the href, so "?a=1&b=2" becomes "?a=1&amp;b=2" inside the
// attribute.
TEST(AcknowledgementTest, ListItemsSeparateAuthorLinesFromNoticesAndEscapeTheirTexts)
{
    const struct {
        const char *label;
        Acknowledgement entry;
        const char *item;
    } cases[] = {
        {"link and author", Acknowledgement::make("Lib", "https://example.org/lib", QStringLiteral("by Ann")),
         R"(<li><a href="https://example.org/lib">Lib</a> by Ann</li>)"},
        {"link and notice", Acknowledgement::make("Lib", "https://example.org/", QStringLiteral("Copyright 2020 B")),
         R"(<li><a href="https://example.org/">Lib</a> &mdash; Copyright 2020 B</li>)"},
        {"capital By is a notice", Acknowledgement::make("Lib", "https://example.org/", QStringLiteral("By Ann")),
         R"(<li><a href="https://example.org/">Lib</a> &mdash; By Ann</li>)"},
        {"no credit line", Acknowledgement::make("Lib", "https://example.org/", std::nullopt),
         R"(<li><a href="https://example.org/">Lib</a></li>)"},
        {"no link", Acknowledgement::make("Lib", "not a link", QStringLiteral("by Ann")), R"(<li>Lib by Ann</li>)"},
        {"markup is escaped",
         Acknowledgement::make("<b>Lib</b> & Co", "https://example.org/?a=1&b=2", QStringLiteral("by <script>x</script>")),
         R"(<li><a href="https://example.org/?a=1&amp;b=2">&lt;b&gt;Lib&lt;/b&gt; &amp; Co</a> by &lt;script&gt;x&lt;/script&gt;</li>)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(creditsListItem(c.entry), QString::fromUtf8(c.item));
    }
}

TEST(AcknowledgementTest, ListsAreBuiltOnceWithDistinctIdsAndTheShippedLibraries)
{
    const auto &entries = Acknowledgement::all();
    // Compares addresses, not contents: a list rebuilt on a later call would be another object,
    // and the ids that cards and hover state are matched by could change between calls.
    EXPECT_EQ(&entries, &Acknowledgement::all());
    QSet<QUuid> ids;
    QStringList names;
    for (const auto &entry : entries) {
        ids.insert(entry.id);
        names.append(entry.name);
        EXPECT_TRUE(entry.url.has_value()) << qPrintable(entry.name);
    }
    // The set drops duplicates, so two entries sharing an id would make it smaller than the list.
    EXPECT_EQ(ids.size(), entries.size());
    for (const char *shipped : {"Qt", "SQLite", "Zstandard", "libxlsxwriter", "zlib"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(shipped))) << shipped;

    const auto &people = Person::all();
    // Stops the test here on a different size, because the next lines index the three people
    // directly.
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people[0].role, QStringLiteral("Development Lead"));
    EXPECT_EQ(people[1].role, QStringLiteral("App Design"));
    EXPECT_EQ(people[2].role, QStringLiteral("App Design & Icon"));
}

// The page is compared with items built by the same function it should use, so a new library needs
// no change here.
TEST(AcknowledgementTest, CreditsPageFillsThePlaceholderWithOneItemPerEntry)
{
    const std::optional<QString> page = makeCreditsHTML();
    ASSERT_TRUE(page.has_value());
    EXPECT_FALSE(page->contains(QStringLiteral("{{ACKNOWLEDGEMENTS}}")));
    QStringList items;
    for (const auto &entry : Acknowledgement::all())
        items.append(creditsListItem(entry));
    // The joined text has to occur as one unbroken run, which fixes the order of the entries and
    // the line break with four tabs between them. The count below then rules out further plain
    // list items elsewhere in the page.
    EXPECT_TRUE(page->contains(items.join(QStringLiteral("\n\t\t\t\t"))));
    EXPECT_EQ(page->count(QStringLiteral("<li>")), Acknowledgement::all().size());
}

// Hover is driven by calling the view's enter and exit methods directly, so the result does not
// depend on where the real pointer is.
TEST(AcknowledgementTest, ScreenShowsOneCardPerEntryInTwoColumnsAndTracksTheHoveredCard)
{
    Platform::RecordingWorkspace workspace;
    Platform::Workspace::setShared(&workspace);
    AcknowledgementsView view;
    view.resize(540, 500);
    const auto &cards = view.cards();
    // Cards and entries are compared by index next, so equal sizes are a precondition of the loop.
    ASSERT_EQ(cards.size(), Acknowledgement::all().size());
    for (int i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards[i]->acknowledgement().id, Acknowledgement::all()[i].id);
    EXPECT_FALSE(view.hoveredCard().has_value());

    view.cardEntered(cards[0]->acknowledgement().id);
    EXPECT_TRUE(cards[0]->isHovered());
    // Entering a second card without leaving the first must move the highlight, so two cards are
    // not lit at once.
    view.cardEntered(cards[1]->acknowledgement().id);
    EXPECT_FALSE(cards[0]->isHovered());
    EXPECT_TRUE(cards[1]->isHovered());
    // Leaving the first card clears the hover even though the second was entered last.
    view.cardExited(cards[0]->acknowledgement().id);
    EXPECT_FALSE(view.hoveredCard().has_value());
    EXPECT_FALSE(cards[1]->isHovered());

    view.show();
    QTest::mouseClick(cards[0], Qt::LeftButton);
    // Exactly one recorded call shows that the click opened the link once; first() below also
    // needs an entry to read.
    ASSERT_EQ(workspace.calls().size(), 1);
    EXPECT_EQ(workspace.calls().first().url, *Acknowledgement::all()[0].url);
    Platform::Workspace::setShared(nullptr);

    AcknowledgementCard unlinked(Acknowledgement::make(QStringLiteral("Local"), QString(), std::nullopt), false);
    EXPECT_FALSE(unlinked.isLink());
}

} // namespace
