// Every shared view takes its colours from the application's palette at the moment it draws,
// so switching the desktop between light and dark changes what it shows.
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"
#include "Frameworks/VantryUI/Views/StackedElementsViewController.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

using namespace VantryUI;

namespace {

// Builds a complete light or dark palette with fixed colours. The tests call it again to get the
// expected values, so it must return the same palette for the same argument.
QPalette scheme(bool dark)
{
    QPalette p;
    const QColor window = dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xf5, 0xf5, 0xf5);
    const QColor text = dark ? QColor(0xee, 0xee, 0xee) : QColor(0x11, 0x11, 0x11);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase})
        p.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        p.setColor(role, text);
    p.setColor(QPalette::Highlight, dark ? QColor(0x30, 0x60, 0xc0) : QColor(0x20, 0x70, 0xe0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The palette belongs to the whole application, so it is saved before each test and restored
// afterwards; otherwise a dark scheme would leak into the tests that follow.
class ViewsAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { original = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(original); }
    QPalette original;
};

// Draws the widget into an image and takes the middle pixel, (10, 10) of 20 by 20, which keeps
// clear of a border at the edge. The widget keeps its new size.
QColor paintedColor(QWidget &widget)
{
    widget.resize(20, 20);
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    return image.pixelColor(10, 10);
}

TEST_F(ViewsAppearanceTest, ColoursFollowTheDesktopsLightAndDarkPalettes)
{
    Rx::DisposeBag bag;
    std::vector<bool> darkness;
    // Collects the reported values in order. The bag holds the subscription while the palettes
    // change below.
    bag.insert(Appearance::isDarkMode().subscribe([&](bool dark) { darkness.push_back(dark); }));

    // All views are made before the first palette change, so colours fixed at construction would
    // fail in the loop.
    SolidBackgroundView background;
    MainWindowBackgroundView mainBackground;
    TextFieldWithLinkSupport text;
    text.setMarkdown(QStringLiteral("x"));
    StackedElementsViewController page(
        {TextElement::system(QStringLiteral("secondary"), QFont::Normal, Appearance::ColorRole::secondaryText)});
    page.buildViews();
    // value(0) gives a null pointer for an empty list, which the assertion below then reports.
    auto *row = qobject_cast<QLabel *>(page.rowViews().value(0));
    ASSERT_TRUE(row);
    PopupHintPresenter hints;
    hints.present(Hint::clickTaskSuggestions(), std::nullopt, nullptr);
    ASSERT_TRUE(hints.bubble());

    // Light, dark and light again, so the change is tested in both directions.
    for (bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(scheme(dark));
        // Lets the views handle the events that a palette change sends out before their colours
        // are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(Appearance::isDark(), dark);
        EXPECT_EQ(paintedColor(background), scheme(dark).color(QPalette::Window));
        EXPECT_EQ(paintedColor(mainBackground), scheme(dark).color(QPalette::Base));
        EXPECT_EQ(Appearance::colors.textChangingOnSelection(), scheme(dark).color(QPalette::Text));
        EXPECT_EQ(Appearance::colors.textChangingOnSelection(true), QColor(Qt::white));
        // Secondary text sits between the text and the background, whatever the scheme.
        const QColor secondary = Appearance::colors.secondaryText();
        // Text is darker than its background in the light scheme and lighter in the dark one, so
        // min and max find the two ends. The secondary lightness must lie strictly between 17 and
        // 245 in light, and between 30 and 238 in dark.
        EXPECT_GT(secondary.lightness(),
                  std::min(scheme(dark).color(QPalette::Text).lightness(), scheme(dark).color(QPalette::Base).lightness()));
        EXPECT_LT(secondary.lightness(),
                  std::max(scheme(dark).color(QPalette::Text).lightness(), scheme(dark).color(QPalette::Base).lightness()));
        // A text row asks again: its colour is the current one.
        EXPECT_TRUE(row->text().contains(secondary.name())) << row->text().toStdString();
        // So does a hint on show.
        EXPECT_EQ(hints.bubble()->palette().color(QPalette::Window), scheme(dark).color(QPalette::ToolTipBase));
        EXPECT_EQ(paintedColor(*hints.bubble()), scheme(dark).color(QPalette::ToolTipBase));
    }
    EXPECT_EQ(darkness.front(), false);
    // As the first value was light, finding a dark one proves that the subscription reported a
    // change.
    EXPECT_NE(std::find(darkness.begin(), darkness.end(), true), darkness.end());
}

TEST_F(ViewsAppearanceTest, HighContrastKeepsThePlainColours)
{
    // Starts from the light scheme and replaces its greys with pure black and white. The palette
    // must also be set on the application, because the colours below are read from there and not
    // from p.
    QPalette p = scheme(false);
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    QApplication::setPalette(p);
    EXPECT_TRUE(Appearance::isHighContrast(p));
    // Here secondary text is the full text colour and no longer a shade between text and
    // background.
    EXPECT_EQ(Appearance::colors.secondaryText(), QColor(Qt::black));
    EXPECT_EQ(Appearance::colors.sidebarBackground(), QColor(Qt::white));
    // The golden ratio is the positive number whose square is itself plus one, about 1.618 and
    // 2.618. The tolerance allows for rounding.
    EXPECT_NEAR(Appearance::goldenRatio * Appearance::goldenRatio, Appearance::goldenRatio + 1, 1e-12);
}

} // namespace
