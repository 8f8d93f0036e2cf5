/*
 * Checks that a palette counts as dark when its background is darker than its text, and that the
 * shared Appearance signals a change of that verdict, not each change of palette. The
 * application's palette is global to the process, so the test that sets it also restores it.
 */
#include "Platform/AppKit/Appearance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

using namespace Platform;

namespace {

QPalette paletteWith(QColor window, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

TEST(AppearanceTest, DarkWhenTheBackgroundIsDarkerThanTheText)
{
    EXPECT_EQ(Appearance::nameFor(paletteWith(QColor(30, 30, 30), QColor(230, 230, 230))), Appearance::Name::Dark);
    EXPECT_EQ(Appearance::nameFor(paletteWith(QColor(240, 240, 240), QColor(20, 20, 20))), Appearance::Name::Light);
}

TEST(AppearanceTest, TellsOnceWhenThePaletteFlips)
{
    const QPalette saved = QApplication::palette();
    Appearance &appearance = Appearance::shared();
    QApplication::setPalette(paletteWith(QColor(240, 240, 240), QColor(20, 20, 20)));
    ASSERT_FALSE(appearance.isDark());
    // The spy starts after the light palette is in place, so reaching the starting point is not
    // counted.
    QSignalSpy changed(&appearance, &Appearance::changed);

    QApplication::setPalette(paletteWith(QColor(30, 30, 30), QColor(230, 230, 230)));
    // Another dark palette: going from 30 to 40 leaves the verdict as it was, so the count stays
    // at 1.
    QApplication::setPalette(paletteWith(QColor(40, 40, 40), QColor(220, 220, 220)));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(appearance.isDark());

    QApplication::setPalette(saved);
    EXPECT_EQ(appearance.name(), Appearance::nameFor(saved));
}

} // namespace
