/*
 * Tests the JSON form of preference values: what is written, what is read back and what is
 * refused. The helpers encoded() and decoded() wrap a value under the key "v", because they go
 * through a JSON document with an object at its top. Values pass through normalized() before they
 * are written, so round trips are compared with the normalized value and not with the one passed
 * in.
 */
#include "Platform/Foundation/PreferenceValue.h"
#include "SampleDefaults.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Platform;

namespace {

QByteArray encoded(const QVariant &value)
{
    // normalized() returns an optional that is dereferenced unchecked, so callers must pass a kind
    // it accepts. The compact form allows comparison byte by byte.
    return QJsonDocument(QJsonObject{{QStringLiteral("v"), PreferenceValue::toJson(*PreferenceValue::normalized(value))}})
        .toJson(QJsonDocument::Compact);
}

std::optional<QVariant> decoded(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    EXPECT_TRUE(document.isObject()) << json.toStdString();
    // An empty optional means that the form was refused, which is an expected result for some
    // callers.
    return PreferenceValue::fromJson(document.object().value(QStringLiteral("v")));
}

} // namespace

TEST(PreferenceValue, EveryKindSurvivesTheFileForm)
{
    for (const auto &[key, value] : FoundationTest::sampleDefaults()) {
        SCOPED_TRACE(key.toStdString());
        const auto canonical = PreferenceValue::normalized(value);
        ASSERT_TRUE(canonical.has_value());
        const auto back = decoded(encoded(value));
        ASSERT_TRUE(back.has_value()) << encoded(value).toStdString();
        EXPECT_TRUE(PreferenceValue::same(*back, *canonical)) << encoded(value).toStdString();
    }
}

TEST(PreferenceValue, KindsThatLookAlikeStayApart)
{
    // JSON has a single number type and no dates or bytes, so such kinds are wrapped in an object
    // with one dollar key: 3 stays a plain 3, while 3.0 becomes {"$real":3}. A dictionary's own
    // key "$real" gets a second dollar, so it cannot be mistaken for a wrapper.
    const struct {
        QVariant value;
        const char *json;
    } cases[] = {
        {QVariant(qlonglong(3)), R"({"v":3})"},
        {QVariant(3.0), R"({"v":{"$real":3}})"},
        {QVariant(QStringLiteral("3")), R"({"v":"3"})"},
        {QVariant(true), R"({"v":true})"},
        {QVariant(QByteArray("3")), R"({"v":{"$data":"Mw=="}})"},
        {QVariant(QVariantMap{{QStringLiteral("$real"), qlonglong(3)}}), R"({"v":{"$$real":3}})"},
        {QVariant(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)), R"({"v":{"$date":"2026-01-05T09:00:00.000Z"}})"},
        {QVariant(-std::numeric_limits<double>::infinity()), R"({"v":{"$real":"-inf"}})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encoded(c.value), QByteArray(c.json));
        const auto back = decoded(c.json);
        ASSERT_TRUE(back.has_value()) << c.json;
        EXPECT_EQ(back->typeId(), PreferenceValue::normalized(c.value)->typeId()) << c.json;
    }
}

TEST(PreferenceValue, FormsNotWrittenByUsAreRejected)
{
    // Covers unknown dollar keys, wrong or unreadable contents, a dollar key beside an ordinary
    // one, and null, also inside a list.
    for (const char *json : {R"({"v":null})", R"({"v":{"$colour":1}})", R"({"v":{"$date":5}})", R"({"v":{"$date":"not a date"}})",
                             R"({"v":{"$data":"@@"}})", R"({"v":{"$real":"many"}})", R"({"v":{"a":1,"$b":2}})", R"({"v":[1,null]})"})
        EXPECT_FALSE(decoded(json).has_value()) << json;
}

TEST(PreferenceValue, HandWrittenNumbersReadAsTheirLikelyKind)
{
    // A bare number with a fraction reads as a real and a whole one as an integer, although the
    // first is not the form we write.
    EXPECT_EQ(decoded(R"({"v":2.5})")->typeId(), QMetaType::Double);
    EXPECT_EQ(decoded(R"({"v":-12})")->typeId(), QMetaType::LongLong);
}

TEST(PreferenceValue, SameComparesKindAndValueDeeply)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(PreferenceValue::same(qlonglong(3), 3.0));
    // NaN is unequal to itself under ==, so same() has to treat it specially; otherwise a stored
    // NaN would always look changed.
    EXPECT_TRUE(PreferenceValue::same(nan, nan));
    EXPECT_FALSE(PreferenceValue::same(QVariantList{qlonglong(1)}, QVariantList{1.0}));
    EXPECT_TRUE(PreferenceValue::same(QVariantMap{{QStringLiteral("a"), QVariantList{nan}}},
                                      QVariantMap{{QStringLiteral("a"), QVariantList{nan}}}));
    EXPECT_FALSE(PreferenceValue::same(QVariantMap{{QStringLiteral("a"), 1.0}}, QVariantMap{{QStringLiteral("b"), 1.0}}));
}
