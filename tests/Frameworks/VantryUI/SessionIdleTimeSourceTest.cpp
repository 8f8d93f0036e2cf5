#include "Frameworks/VantryUI/SessionIdleTimeSource.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

using VantryUI::SessionIdleTimeSource;

namespace {

// Runs on a display of its own (Xvfb), whose screen-saver extension knows the idle time.
TEST(SessionIdleTimeSourceTest, TheDisplayTellsHowLongNoInputCame)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
    qunsetenv("WAYLAND_DISPLAY");
    SessionIdleTimeSource source;
    const auto first = source.idleTime();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(source.activeBackend(), SessionIdleTimeSource::Backend::X11ScreenSaver);
    EXPECT_GE(first->count(), 0);
    const auto second = source.idleTime();
    ASSERT_TRUE(second.has_value());
    EXPECT_GE(*second, *first) << "nobody types on a virtual display";
}

TEST(SessionIdleTimeSourceTest, WithoutAnySourceTheIdleTimeIsUnknown)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus");
    SessionIdleTimeSource source;
    EXPECT_FALSE(source.idleTime().has_value());
    EXPECT_EQ(source.activeBackend(), SessionIdleTimeSource::Backend::None);
    qputenv("DISPLAY", display);
}

} // namespace
