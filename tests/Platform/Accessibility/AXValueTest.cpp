#include "Platform/Accessibility/AXValue.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(AXValueTest, EachKindAnswersOnlyItsOwnAccessor)
{
    SimulatedAccessibility sim;
    const AXElement element = sim.application(7);
    struct Case {
        AXValue value;
        AXValue::Kind kind;
    };
    const Case cases[] = {
        {AXValue(), AXValue::Kind::None},
        {AXValue("Inbox"), AXValue::Kind::String},
        {AXValue(2.5), AXValue::Kind::Number},
        {AXValue(3), AXValue::Kind::Number},
        {AXValue(true), AXValue::Kind::Boolean},
        {AXValue(element), AXValue::Kind::Element},
        {AXValue(QList<AXValue>{1, "a"}), AXValue::Kind::Array},
        {AXValue(QUrl("https://example.com/")), AXValue::Kind::Url},
        {AXValue(QPointF(1, 2)), AXValue::Kind::Point},
        {AXValue(QSizeF(3, 4)), AXValue::Kind::Size},
        {AXValue(QRectF(1, 2, 3, 4)), AXValue::Kind::Rect},
        {AXValue(AXRange{5, 6}), AXValue::Kind::Range},
        {AXValue::error(AXError::NoValue), AXValue::Kind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(AXValue::kindName(c.kind).toStdString());
        EXPECT_EQ(c.value.kind(), c.kind);
        bool ok = true;
        c.value.toString(&ok);
        EXPECT_EQ(ok, c.kind == AXValue::Kind::String);
        c.value.toElement(&ok);
        EXPECT_EQ(ok, c.kind == AXValue::Kind::Element);
        c.value.toArray(&ok);
        EXPECT_EQ(ok, c.kind == AXValue::Kind::Array);
        c.value.toRect(&ok);
        EXPECT_EQ(ok, c.kind == AXValue::Kind::Rect);
        c.value.toNumber(&ok);
        EXPECT_EQ(ok, c.kind == AXValue::Kind::Number || c.kind == AXValue::Kind::Boolean);
        EXPECT_EQ(c.value.isGeometry(), c.kind == AXValue::Kind::Point || c.kind == AXValue::Kind::Size || c.kind == AXValue::Kind::Rect
                                            || c.kind == AXValue::Kind::Range);
    }
}

TEST(AXValueTest, BooleansReadAsNumbersButNumbersNotAsBooleans)
{
    EXPECT_EQ(AXValue(true).toNumber(), 1.0);
    EXPECT_EQ(AXValue(false).toNumber(), 0.0);
    bool ok = true;
    EXPECT_FALSE(AXValue(1).toBool(&ok));
    EXPECT_FALSE(ok);
}

TEST(AXValueTest, ElementListOnlyWhenEveryEntryIsAnElement)
{
    SimulatedAccessibility sim;
    const SimulatedElement app = sim.application(7);
    const SimulatedElement window = app.window();

    bool ok = false;
    EXPECT_EQ(AXValue::elements({app, window}).toElements(&ok), (QList<AXElement>{app, window}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(AXValue(QList<AXValue>{}).toElements(&ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(AXValue(QList<AXValue>{AXValue(app), AXValue("text")}).toElements(&ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(AXValue(app).toElements(&ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(AXValueTest, EqualityComparesContentsAndElementIdentity)
{
    SimulatedAccessibility sim;
    const SimulatedElement app = sim.application(7);
    const SimulatedElement first = app.window();
    const SimulatedElement second = app.window();

    EXPECT_EQ(AXValue(QList<AXValue>{1, "a"}), AXValue(QList<AXValue>{1, "a"}));
    EXPECT_NE(AXValue(QList<AXValue>{1, "a"}), AXValue(QList<AXValue>{"a", 1}));
    EXPECT_EQ(AXValue(first), AXValue(static_cast<AXElement>(first)));
    EXPECT_NE(AXValue(first), AXValue(second));
    EXPECT_NE(AXValue(1), AXValue(true));
    EXPECT_NE(AXValue("1"), AXValue(1));
    EXPECT_EQ(AXValue(), AXValue());
}

TEST(AXValueTest, DescriptionIsReadable)
{
    const struct {
        AXValue value;
        const char *text;
    } cases[] = {
        {AXValue(), "(null)"},
        {AXValue("Inbox"), "Inbox"},
        {AXValue(3), "3"},
        {AXValue(2.5), "2.5"},
        {AXValue(false), "false"},
        {AXValue(QList<AXValue>{1, "a"}), "(1, a)"},
        {AXValue(QPointF(10, 20.5)), "x=10 y=20.5"},
        {AXValue(QSizeF(3, 4)), "w=3 h=4"},
        {AXValue(QRectF(1, 2, 3, 4)), "x=1 y=2 w=3 h=4"},
        {AXValue(AXRange{5, 6}), "pos=5 len=6"},
        {AXValue::error(AXError::CannotComplete), "<error CannotComplete>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.description().toStdString(), c.text);
}

TEST(AXErrorTest, NamesRoundTrip)
{
    for (AXError error : {AXError::Success, AXError::CannotComplete, AXError::NotEnoughPrecision, AXError::APIDisabled})
        EXPECT_EQ(axErrorFromName(axErrorName(error)), error);
    EXPECT_FALSE(axErrorFromName(QStringLiteral("cannotcomplete")).has_value());
    EXPECT_EQ(axErrorName(static_cast<AXError>(-1)), QStringLiteral("AXError(-1)"));
    EXPECT_EQ(static_cast<int>(AXError::CannotComplete), -25204);
}

} // namespace
