/*
 * Checks the shadows a scroll view lays over its top and bottom edges where content continues out
 * of sight. The tests scroll or resize a view and read the alphas of both shadows as one value;
 * the last one paints the shadows into an image and compares pixels. The alphas start at 0 and
 * follow the visible area only when it changes, so a view is shown before a shadow is expected.
 */
#include "Vantry/Shell/Layout/BlockDrawingView.h"
#include "Vantry/Shell/Layout/OverflowIndicatingScrollView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

// Holds both alphas so that one comparison covers the pair. Comparing exactly is fine here, as the
// expected values are whole numbers.
struct Alphas {
    qreal top;
    qreal bottom;
    friend bool operator==(const Alphas &, const Alphas &) = default;
};

// gtest finds this function by the argument's type and uses it in failure messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const Alphas &a, std::ostream *os)
{
    *os << "top " << a.top << ", bottom " << a.bottom;
}

Alphas alphas(const OverflowIndicatingScrollView &view)
{
    return {view.topOverflowShadowAlpha(), view.bottomOverflowShadowAlpha()};
}

TEST(OverflowIndicatingScrollViewTest, ShadowsShowWhereContentLiesBeyondTheVisibleArea)
{
    OverflowIndicatingScrollView view;
    // Without a frame and scroll bars the viewport gets the full 200 by 100. Content 300 high then
    // leaves 300 - 100 = 200 as the largest offset, which the assertions below confirm before the
    // steps rely on it.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->resize(200, 300);
    view.setWidget(content);
    view.resize(200, 100);
    // Nothing changes before the visible area does.
    EXPECT_EQ(alphas(view), (Alphas{0, 0}));

    view.show();
    ASSERT_EQ(view.viewport()->height(), 100);
    ASSERT_EQ(view.verticalScrollBar()->maximum(), 200);
    // A single pixel of hidden content already gives the full alpha of 1. At offset 200 the
    // visible area ends at 300, where the content ends, so the bottom shadow goes. The last step
    // returns to the top to show that it comes back.
    const struct {
        int offset;
        Alphas expected;
    } steps[] = {
        {0, {0, 1}},                               // at the very top: the top shadow stays hidden
        {1, {1, 1}}, {120, {1, 1}}, {200, {1, 0}}, // at the very bottom
        {0, {0, 1}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.offset);
        view.verticalScrollBar()->setValue(step.offset);
        EXPECT_EQ(alphas(view), step.expected);
        // The shadows stay over the visible area instead of scrolling with the content.
        EXPECT_EQ(view.topOverflowShadowView()->geometry(), QRect(0, 0, 200, 10));
        // The viewport is 100 high and the shadow 10, so its upper edge lies at 90.
        EXPECT_EQ(view.bottomOverflowShadowView()->geometry(), QRect(0, 90, 200, 10));
    }

    // Growing the visible area past the content hides both.
    view.resize(200, 400);
    EXPECT_EQ(alphas(view), (Alphas{0, 0}));
}

TEST(OverflowIndicatingScrollViewTest, ShortContentCastsNoShadow)
{
    OverflowIndicatingScrollView view;
    view.setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    // All 50 pixels fit into a view 100 high, so there is nothing to scroll to on either side.
    content->resize(200, 50);
    view.setWidget(content);
    view.resize(200, 100);
    view.show();
    EXPECT_EQ(alphas(view), (Alphas{0, 0}));
}

TEST(OverflowIndicatingScrollViewTest, ShadowViewsDrawDarkestAtTheirOuterEdge)
{
    OverflowIndicatingScrollView view;
    view.resize(200, 100);
    for (BlockDrawingView *shadow : {view.topOverflowShadowView(), view.bottomOverflowShadowView()}) {
        // draw() returns the view's drawing function, which may be empty; calling an empty one
        // would throw.
        ASSERT_TRUE(shadow->draw());
        QImage image(40, OverflowIndicatingScrollView::shadowViewHeight, QImage::Format_ARGB32_Premultiplied);
        // On a transparent ground, the alpha read back comes from the shadow alone.
        image.fill(Qt::transparent);
        shadow->resize(image.size());
        {
            // The painter lives in a scope of its own, so that painting has ended before the
            // pixels are read.
            QPainter painter(&image);
            shadow->draw()(painter, image.rect());
        }
        const int topAlpha = qAlpha(image.pixel(20, 0));
        const int bottomAlpha = qAlpha(image.pixel(20, image.height() - 1));
        if (shadow == view.topOverflowShadowView())
            EXPECT_GT(topAlpha, bottomAlpha);
        else
            EXPECT_LT(topAlpha, bottomAlpha);
    }
}

} // namespace
