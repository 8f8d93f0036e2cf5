/*
 * Writes text, links and images to the general pasteboard and reads them back, checking that a
 * write discards the earlier contents and raises the change count.
 */
#include "Platform/AppKit/Pasteboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace Platform;

namespace {

TEST(PasteboardTest, EachWriteReplacesTheContents)
{
    Pasteboard &board = Pasteboard::general();
    board.setString("3 h 20 min");
    EXPECT_EQ(board.string(), "3 h 20 min");
    EXPECT_TRUE(board.url().isEmpty());

    const QUrl link("vantry2://open/project?id=42");
    // The title is stored as the plain text beside the link, so string() returns it rather than
    // the URL.
    board.setURL(link, "Client work");
    EXPECT_EQ(board.url(), link);
    EXPECT_EQ(board.string(), "Client work");

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    board.setImage(image);
    EXPECT_EQ(board.image().size(), QSize(8, 8));
    EXPECT_TRUE(board.string().isNull());

    board.clearContents();
    EXPECT_TRUE(board.string().isNull());
    EXPECT_TRUE(board.image().isNull());
}

TEST(PasteboardTest, TextThatIsALinkReadsAsALink)
{
    Pasteboard &board = Pasteboard::general();
    board.setString("https://example.com/page");
    EXPECT_EQ(board.url(), QUrl("https://example.com/page"));
    board.setString("just words");
    EXPECT_TRUE(board.url().isEmpty());
}

TEST(PasteboardTest, ChangeCountGrowsWithEveryChange)
{
    Pasteboard &board = Pasteboard::general();
    // The board is shared with the other tests, so only growth from here counts. More than two is
    // allowed.
    const int before = board.changeCount();
    board.setString("a");
    board.setString("b");
    QCoreApplication::processEvents();
    EXPECT_GE(board.changeCount(), before + 2);
}

} // namespace
