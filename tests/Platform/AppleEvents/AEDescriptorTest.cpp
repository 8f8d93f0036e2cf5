#include "Platform/AppleEvents/AEDescriptor.h"
#include "Platform/AppleEvents/AppleEventError.h"
#include "Platform/AppleEvents/FourCharCode.h"

#include <gtest/gtest.h>

using namespace Platform;

static_assert(FourCharCode("pnam").value() == 0x706E616D);
static_assert(FourCharCode("ID  ") != FourCharCode("ID\0\0"));

TEST(FourCharCode, ConvertsToAndFromText)
{
    EXPECT_EQ(FourCharCode("Vnty").toString(), QStringLiteral("Vnty"));
    EXPECT_EQ(FourCharCode("ID  ").quoted(), QStringLiteral("'ID  '"));
    EXPECT_EQ(FourCharCode::fromString(u"Gpat"), FourCharCode("Gpat"));
    EXPECT_EQ(FourCharCode::fromString(u"****"), FourCharCode("****"));
    for (const QString &bad : {QStringLiteral("pna"), QStringLiteral("pnams"), QString(), QStringLiteral("p\u0101am")})
        EXPECT_FALSE(FourCharCode::fromString(bad)) << bad.toStdString();
}

TEST(AppleEventError, DescribesKnownAndUnknownCodes)
{
    EXPECT_EQ(AppleEventError::describe(-1712), QStringLiteral("errAETimeout (-1712)"));
    EXPECT_EQ(AppleEventError::describe(-31), QStringLiteral("-31 (unknown)"));
}

struct KindCase {
    const char *name;
    AEDescriptor descriptor;
    AEDescriptor::Kind kind;
    FourCharCode type;
    QString canonical;
};

class AEDescriptorKinds : public testing::TestWithParam<KindCase> { };

TEST_P(AEDescriptorKinds, HaveTheirTypeAndCanonicalText)
{
    const KindCase &c = GetParam();
    EXPECT_EQ(c.descriptor.kind(), c.kind);
    EXPECT_EQ(c.descriptor.type(), c.type) << c.descriptor.type().toString().toStdString();
    EXPECT_EQ(c.descriptor.canonicalText(), c.canonical);
}

INSTANTIATE_TEST_SUITE_P(
    All, AEDescriptorKinds,
    testing::Values(
        KindCase{"Null", AEDescriptor(), AEDescriptor::Kind::Null, "null", QStringLiteral("null")},
        KindCase{"Text", AEDescriptor::text(QStringLiteral("say \"hi\"\n")), AEDescriptor::Kind::Text, "utxt",
                 QStringLiteral("\"say \\\"hi\\\"\\n\"")},
        KindCase{"Integer32", AEDescriptor::integer(-7), AEDescriptor::Kind::Integer, "long", QStringLiteral("-7")},
        KindCase{"Integer64", AEDescriptor::integer(1LL << 40), AEDescriptor::Kind::Integer, "comp", QStringLiteral("1099511627776")},
        KindCase{"Real", AEDescriptor::real(2), AEDescriptor::Kind::Real, "doub", QStringLiteral("2.0")},
        KindCase{"Boolean", AEDescriptor::boolean(true), AEDescriptor::Kind::Boolean, "bool", QStringLiteral("true")},
        KindCase{"List", AEDescriptor::list({AEDescriptor::integer(1), AEDescriptor::text(QStringLiteral("a"))}), AEDescriptor::Kind::List,
                 "list", QStringLiteral("{1, \"a\"}")},
        KindCase{"Record", AEDescriptor::record({{"pnam", AEDescriptor::text(QStringLiteral("x"))}}), AEDescriptor::Kind::Record, "reco",
                 QStringLiteral("{'pnam': \"x\"}")},
        KindCase{"Enumerated", AEDescriptor::enumerated("firs"), AEDescriptor::Kind::Enumerated, "enum", QStringLiteral("enum 'firs'")},
        KindCase{"Type", AEDescriptor::typeCode("pnam"), AEDescriptor::Kind::Type, "type", QStringLiteral("type 'pnam'")},
        KindCase{"MissingValue", AEDescriptor::missingValue(), AEDescriptor::Kind::Type, "type", QStringLiteral("missing value")},
        KindCase{"FileURL", AEDescriptor::fileURL(QUrl::fromLocalFile(QStringLiteral("/tmp/a b"))), AEDescriptor::Kind::FileURL, "furl",
                 QStringLiteral("file \"file:///tmp/a b\"")},
        KindCase{"Data", AEDescriptor::data("tdta", QByteArray("\x0a\x0b", 2)), AEDescriptor::Kind::Data, "tdta",
                 QStringLiteral("data 'tdta' 0a0b")}),
    [](const testing::TestParamInfo<KindCase> &testCase) { return std::string(testCase.param.name); });

TEST(AEDescriptor, AccessorsAnswerOnlyForTheirOwnKind)
{
    const AEDescriptor text = AEDescriptor::text(QStringLiteral("42"));
    EXPECT_EQ(text.toText(), QStringLiteral("42"));
    EXPECT_FALSE(text.toInteger());
    EXPECT_FALSE(text.toList());
    EXPECT_FALSE(text.toSpecifier());

    const AEDescriptor number = AEDescriptor::integer(42);
    EXPECT_EQ(number.toInteger(), 42);
    EXPECT_FALSE(number.toReal());
    EXPECT_FALSE(number.toText());
    EXPECT_FALSE(number.toBoolean());

    EXPECT_FALSE(AEDescriptor::missingValue().toText());
    EXPECT_TRUE(AEDescriptor::missingValue().isMissingValue());
    EXPECT_FALSE(AEDescriptor::typeCode("pnam").isMissingValue());
    EXPECT_EQ(AEDescriptor::enumerated("firs").toCode(), FourCharCode("firs"));
    EXPECT_FALSE(AEDescriptor::record({}).toCode());
}

TEST(AEDescriptor, TextListsAreListsOfTextsOnly)
{
    const QStringList texts{QStringLiteral("Research"), QString(), QStringLiteral("Notes")};
    const AEDescriptor list = AEDescriptor::textList(texts);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.toTextList(), texts);
    EXPECT_EQ(AEDescriptor::list({}).toTextList(), QStringList());

    const AEDescriptor mixed = AEDescriptor::list({AEDescriptor::text(QStringLiteral("a")), AEDescriptor::integer(1)});
    EXPECT_FALSE(mixed.toTextList());
    EXPECT_EQ(mixed.toList()->size(), 2);
}

TEST(AEDescriptor, RecordsKeepOrderAndOneValuePerKey)
{
    const AEDescriptor record = AEDescriptor::record({{"subj", AEDescriptor::text(QStringLiteral("old"))},
                                                      {"sndr", AEDescriptor::text(QStringLiteral("a@b"))},
                                                      {"subj", AEDescriptor::text(QStringLiteral("new"))}});
    ASSERT_EQ(record.count(), 2);
    const auto entries = *record.toRecord();
    EXPECT_EQ(entries.at(0).first, FourCharCode("subj"));
    EXPECT_EQ(entries.at(0).second.toText(), QStringLiteral("new"));
    EXPECT_EQ(entries.at(1).first, FourCharCode("sndr"));
    EXPECT_FALSE(record.value("radd"));
    EXPECT_FALSE(AEDescriptor::text(QStringLiteral("x")).value("subj"));

    const AEDescriptor extended = record.withValue("radd", AEDescriptor::text(QStringLiteral("c@d")));
    EXPECT_EQ(extended.count(), 3);
    EXPECT_EQ(extended.value("radd")->toText(), QStringLiteral("c@d"));
    EXPECT_EQ(record.count(), 2) << "descriptors are immutable";
}

TEST(AEDescriptor, EqualityIsDeepAndTypeSensitive)
{
    auto build = [](const QString &last) {
        return AEDescriptor::list({AEDescriptor::record({{"pnam", AEDescriptor::text(QStringLiteral("a"))}}), AEDescriptor::text(last)});
    };
    EXPECT_EQ(build(QStringLiteral("z")), build(QStringLiteral("z")));
    EXPECT_NE(build(QStringLiteral("z")), build(QStringLiteral("y")));
    EXPECT_NE(AEDescriptor::enumerated("pnam"), AEDescriptor::typeCode("pnam"));
    EXPECT_NE(AEDescriptor::integer(1), AEDescriptor::real(1));
    EXPECT_NE(AEDescriptor::record({}, "reco"), AEDescriptor::record({}, "insl"));
    EXPECT_NE(AEDescriptor::list({AEDescriptor::integer(1), AEDescriptor::integer(2)}),
              AEDescriptor::list({AEDescriptor::integer(2), AEDescriptor::integer(1)}));
    EXPECT_EQ(AEDescriptor(), AEDescriptor::null());
}
