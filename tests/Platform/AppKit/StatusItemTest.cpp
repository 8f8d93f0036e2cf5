/*
 * Tests the status item as a model: how its title is shortened to a width, what its tooltip says,
 * when it signals a change and what a click does. Width checks measure with the same fixed font
 * that the item uses. The final test covers the status bar, which hands out items but leaves their
 * ownership to the caller.
 */
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/StatusBar.h"
#include "Platform/AppKit/StatusItem.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QSignalSpy>
#include <QSystemTrayIcon>

using namespace Platform;

namespace {

// Far wider than the 120 pixels used below, and free of the ellipsis character, so one found in
// the shown title was put there by shortening.
const QString kLongTitle = "Client project: quarterly planning and budget review 2026 — draft 3";

// A fixed pixel size keeps the width the item computes and the width the test measures comparable.
QFont testFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

TEST(StatusItemTest, DisplayTitleShortensInTheMiddleToTheWidthLimit)
{
    StatusItem item;
    item.setFont(testFont());
    item.setTitle(kLongTitle);
    item.setMaximumWidth(120);

    // Padding is taken off on both sides, and the title gets what remains.
    const int limit = 120 - 2 * StatusItem::HorizontalPadding;
    ASSERT_EQ(item.titleWidthLimit(), limit);
    const QString shown = item.displayTitle();
    EXPECT_NE(shown, kLongTitle);
    EXPECT_LE(QFontMetrics(testFont()).horizontalAdvance(shown), limit);
    const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
    // Text must remain on both sides of the ellipsis, and those parts must be the title's own
    // beginning and end.
    ASSERT_GT(ellipsis, 0);
    EXPECT_LT(ellipsis, shown.size() - 1);
    EXPECT_TRUE(kLongTitle.startsWith(shown.left(ellipsis)));
    EXPECT_TRUE(kLongTitle.endsWith(shown.mid(ellipsis + 1)));
}

TEST(StatusItemTest, WidthLimitComesFromMaximumWidthLengthAndImage)
{
    struct Case {
        std::optional<int> maximumWidth;
        qreal length;
        bool image;
        std::optional<int> expected;
    };
    const int pad = 2 * StatusItem::HorizontalPadding;
    const int img = StatusItem::ImageSize + StatusItem::ImageSpacing;
    // The smaller of maximum width and fixed length wins, so 200 with 80 starts from 80. Padding
    // and, with an image, its size and spacing are then subtracted. A maximum of 4 would go below
    // zero and is held at 0, while neither bound means no limit at all.
    const Case cases[] = {
        {std::nullopt, StatusItem::VariableLength, false, std::nullopt},
        {200, StatusItem::VariableLength, false, 200 - pad},
        {200, StatusItem::VariableLength, true, 200 - pad - img},
        {200, 80, false, 80 - pad},
        {std::nullopt, 90, false, 90 - pad},
        {4, StatusItem::VariableLength, true, 0},
    };
    for (const Case &c : cases) {
        StatusItem item(c.length);
        item.setMaximumWidth(c.maximumWidth);
        if (c.image)
            item.setImage(SymbolImage::named("clock"));
        EXPECT_EQ(item.titleWidthLimit(), c.expected) << c.maximumWidth.value_or(-1) << " " << c.length;
    }
}

TEST(StatusItemTest, TitlesThatFitOrHaveNoLimitStayWhole)
{
    StatusItem item;
    item.setFont(testFont());
    item.setTitle(kLongTitle);
    // No maximum and a variable length, so even the long title stays as it is.
    EXPECT_EQ(item.displayTitle(), kLongTitle);
    item.setMaximumWidth(200);
    item.setTitle("2 h 10 min");
    EXPECT_EQ(item.displayTitle(), "2 h 10 min");
}

TEST(StatusItemTest, ToolTipLeadsWithTheTitleTheTrayCannotShow)
{
    StatusItem item;
    EXPECT_EQ(item.effectiveToolTip(), "");
    item.setToolTip("Vantry");
    EXPECT_EQ(item.effectiveToolTip(), "Vantry");
    item.setTitle("1:05");
    EXPECT_EQ(item.effectiveToolTip(), "1:05\nVantry");
    item.setToolTip("1:05");
    // Title and tooltip are the same here, so the text appears once instead of on two lines.
    EXPECT_EQ(item.effectiveToolTip(), "1:05");
}

TEST(StatusItemTest, ModelWorksWithoutATray)
{
    StatusItem item;
    QSignalSpy changed(&item, &StatusItem::changed);
    item.setAppearsDisabled(true);
    item.setVisible(false);
    item.setVisible(false);
    EXPECT_TRUE(item.appearsDisabled());
    EXPECT_FALSE(item.isVisible());
    // Three setters ran but two changes count, because hiding an item that is already hidden
    // signals nothing.
    EXPECT_EQ(changed.count(), 2);
}

TEST(StatusItemTest, ClickOpensTheMenuOrTellsTheOwner)
{
    struct Opened : MenuDelegate {
        int opened = 0;
        void menuWillOpen(Menu &) override { ++opened; }
    } delegate;

    StatusItem item;
    QSignalSpy clicked(&item, &StatusItem::clicked);
    item.performClick();
    EXPECT_EQ(clicked.count(), 1);

    auto menu = Menu::create();
    menu->setDelegate(&delegate);
    item.setMenu(menu);
    item.performClick();
    EXPECT_EQ(delegate.opened, 1);
    // Still one from the first click: with a menu set, a click opens it and the owner is not told.
    EXPECT_EQ(clicked.count(), 1);
}

TEST(StatusBarTest, RemovedItemsLeaveTheBarForGood)
{
    StatusBar &bar = StatusBar::system();
    auto item = bar.statusItem(StatusItem::VariableLength);
    EXPECT_TRUE(bar.items().contains(item));
    bar.removeStatusItem(*item);
    EXPECT_FALSE(bar.items().contains(item));
    EXPECT_FALSE(item->isInStatusBar());
    // Making a removed item visible must not bring its tray icon back. There may be no icon object
    // at all, which counts as not visible.
    item->setVisible(true);
    EXPECT_EQ(item->trayIcon() ? item->trayIcon()->isVisible() : false, false);

    // The bar does not keep items alive on its own.
    std::weak_ptr<StatusItem> weak = bar.statusItem(20);
    EXPECT_TRUE(weak.expired());
}

} // namespace
