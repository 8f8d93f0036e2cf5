/*
 * Checks the codec that turns a record of activity details into a variant map and back. One group
 * of tests sends fields through both directions and looks at the keys and types in between; the
 * other feeds the decoder hand-made maps with missing, mistyped or out-of-range entries. The rule
 * behind the second group is that decoding never fails: an entry it cannot accept leaves its field
 * at the default. Whether a map is such a record at all is a separate question, asked through the
 * class entry.
 */
#include "Frameworks/Packages/ActivityRecordCodec/RecordCodec.h"

#include <gtest/gtest.h>

#include <QVariantList>

using ActivityRecordCodec::RecordCodec;
using ActivityRecordCodec::RecordFields;

namespace {

// A record with the right class and a single further entry, so whatever differs from the defaults
// after decoding comes from that entry.
QVariantMap withEntry(const QString &key, const QVariant &value)
{
    return {{RecordCodec::classKey, RecordCodec::recordClassName}, {key, value}};
}

} // namespace

TEST(RecordCodec, EncodeThenDecodeGivesTheSameFields)
{
    RecordFields fields;
    fields.documentPath = QStringLiteral("/home/a/report.odt");
    fields.documentTitle = QStringLiteral("report.odt");
    fields.windowTitle = QStringLiteral("report.odt – Writer");
    // The empty component in the middle has to survive; dropping it would shift the ones after it.
    fields.pathComponents = QStringList{QStringLiteral("Work"), QString(), QStringLiteral("Inbox")};
    fields.isPrivateActivity = true;
    fields.automationConsentState = 3;
    fields.noInfoExtractorFound = true;
    EXPECT_EQ(RecordCodec::decode(RecordCodec::encode(fields)), fields);

    // With nothing set, the optional fields have to come back as absent and not as empty text.
    const RecordFields empty;
    EXPECT_EQ(RecordCodec::decode(RecordCodec::encode(empty)), empty);
}

TEST(RecordCodec, EncodesEveryKeyWithItsWireType)
{
    RecordFields fields;
    fields.windowTitle = QStringLiteral("Inbox");
    fields.pathComponents = QStringList{};
    fields.isPrivateActivity = true;
    fields.automationConsentState = 1;
    const QVariantMap record = RecordCodec::encode(fields);
    EXPECT_EQ(record.value(QStringLiteral("class")).toString(), QStringLiteral("VQActivityDetails"));
    // Fields that were never set are left out of the map instead of being sent as empty values.
    EXPECT_FALSE(record.contains(QStringLiteral("documentPath")));
    EXPECT_FALSE(record.contains(QStringLiteral("documentTitle")));
    EXPECT_EQ(record.value(QStringLiteral("windowTitle")).toString(), QStringLiteral("Inbox"));
    // An empty list is a list on the wire, not a missing entry.
    ASSERT_TRUE(record.contains(QStringLiteral("pathComponents")));
    EXPECT_TRUE(record.value(QStringLiteral("pathComponents")).toStringList().isEmpty());
    // The private flag travels under a key of its own.
    EXPECT_EQ(record.value(QStringLiteral("privateActivity")).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(record.value(QStringLiteral("privateActivity")).toBool());
    EXPECT_EQ(record.value(QStringLiteral("automationConsentState")).metaType().id(), QMetaType::LongLong);
    // This flag was not set above and is still in the map, as a false of type bool.
    EXPECT_EQ(record.value(QStringLiteral("noInfoExtractorFound")).metaType().id(), QMetaType::Bool);
}

TEST(RecordCodec, MissingKeysGiveDefaults)
{
    // Even a map without a class entry decodes to the defaults; the decoder does not insist on the
    // class.
    EXPECT_EQ(RecordCodec::decode({}), RecordFields{});
    // Only an empty window title: every field at its default, the title absent rather than empty.
    EXPECT_EQ(RecordCodec::decode(withEntry(QStringLiteral("windowTitle"), QString())), RecordFields{});
}

// One value as it might arrive and the state it has to decode to, where 0 is both a valid state
// and the fallback.
struct ConsentCase {
    QVariant value;
    qint64 expected;
};

class RecordCodecConsent : public ::testing::TestWithParam<ConsentCase> { };

TEST_P(RecordCodecConsent, OutOfRangeOrWrongTypedValuesGiveNotChecked)
{
    const auto &c = GetParam();
    EXPECT_EQ(RecordCodec::decode(withEntry(QStringLiteral("automationConsentState"), c.value)).automationConsentState, c.expected)
        << c.value.toString().toStdString();
}

// Whole numbers from 0 to 6 are kept, whether they arrive as int, uint or qint64; 7, 99 and -1
// fall back to 0. 1 << 63 is one more than a qint64 can hold and must not wrap round to a negative
// number. QVariant itself would convert the text "3" to 3, 2.0 to 2 and true to 1, so the decoder
// has to look at the type before the value.
INSTANTIATE_TEST_SUITE_P(Values, RecordCodecConsent,
                         ::testing::Values(ConsentCase{qint64(0), 0}, ConsentCase{qint64(1), 1}, ConsentCase{qint64(5), 5},
                                           ConsentCase{qint64(6), 6}, ConsentCase{qint64(7), 0}, ConsentCase{qint64(99), 0},
                                           ConsentCase{qint64(-1), 0}, ConsentCase{int(4), 4}, ConsentCase{uint(2), 2},
                                           ConsentCase{quint64(1) << 63, 0}, ConsentCase{QStringLiteral("3"), 0}, ConsentCase{2.0, 0},
                                           ConsentCase{true, 0}));

struct WrongTypeCase {
    const char *name;
    QString key;
    QVariant value;
};

class RecordCodecWrongType : public ::testing::TestWithParam<WrongTypeCase> { };

TEST_P(RecordCodecWrongType, FallsBackToTheDefault)
{
    const auto &c = GetParam();
    // Comparing the whole struct also shows that the bad entry did not disturb any other field.
    EXPECT_EQ(RecordCodec::decode(withEntry(c.key, c.value)), RecordFields{}) << c.name;
}

// Many of these values would pass through QVariant's own conversions, such as 42 to the text "42"
// or 1 to true, yet they have to be refused. One unsuitable element spoils a whole list: in the
// nested case the valid "a" is not kept either.
INSTANTIATE_TEST_SUITE_P(Values, RecordCodecWrongType,
                         ::testing::Values(WrongTypeCase{"number as path", QStringLiteral("documentPath"), 42},
                                           WrongTypeCase{"list as title", QStringLiteral("documentTitle"),
                                                         QStringList{QStringLiteral("a")}},
                                           WrongTypeCase{"bytes as title", QStringLiteral("windowTitle"), QByteArray("Inbox")},
                                           WrongTypeCase{"numbers as components", QStringLiteral("pathComponents"), QVariantList{1, 2}},
                                           WrongTypeCase{"nested list as components", QStringLiteral("pathComponents"),
                                                         QVariantList{QStringLiteral("a"), QVariantList{QStringLiteral("b")}}},
                                           WrongTypeCase{"text as components", QStringLiteral("pathComponents"), QStringLiteral("a/b")},
                                           WrongTypeCase{"text as private flag", QStringLiteral("privateActivity"), QStringLiteral("true")},
                                           WrongTypeCase{"number as private flag", QStringLiteral("privateActivity"), 1},
                                           WrongTypeCase{"number as not-found flag", QStringLiteral("noInfoExtractorFound"), 1}),
                         [](const auto &testCase) {
                             std::string name = testCase.param.name;
                             // Test names may not contain spaces or hyphens, so "number as
                             // not-found flag" becomes number_as_not_found_flag. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(RecordCodec, ComponentsArriveAsAListOfVariantsFromTheBus)
{
    // A generic list is accepted as long as its elements are strings, and an empty element keeps
    // its place.
    const RecordFields fields = RecordCodec::decode(
        withEntry(QStringLiteral("pathComponents"), QVariantList{QStringLiteral("Work"), QString()}));
    EXPECT_EQ(fields.pathComponents, (QStringList{QStringLiteral("Work"), QString()}));
}

TEST(RecordCodec, RecognisesOnlyTheDetailsClass)
{
    // Encoding the defaults still writes the class entry, so even an empty record is recognised.
    EXPECT_TRUE(RecordCodec::isRecordOfClass(RecordCodec::encode({})));
    EXPECT_FALSE(RecordCodec::isRecordOfClass({}));
    EXPECT_FALSE(RecordCodec::isRecordOfClass({{QStringLiteral("class"), QStringLiteral("NSDictionary")}}));
}
