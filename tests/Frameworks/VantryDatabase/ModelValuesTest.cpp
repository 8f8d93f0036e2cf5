/*
 * Exercises value types that need no database: date ranges, billing statuses, the sanitized
 * default status, stored predicates, item durations and the text form of string lists. Inputs are
 * built in memory and mostly run through tables of cases, with the edge cases beside the plain
 * ones. Several checks go both ways, from value to text and back, because the stored text must
 * give the same value when it is read again.
 */
#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteDefaultBillingStatus.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace VantryDatabase;

namespace {

// All times fall on one fixed day in UTC, so neither the local time zone nor a clock change can
// alter the length of a range.
QDateTime t(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC);
}

TEST(DateRange, ContainsAndIntersects)
{
    const DateRange r(t(10), t(12));
    struct Case {
        const char *name;
        DateRange other;
        bool contains, intersects;
        std::optional<DateRange> intersection;
    };
    // Ranges include their start and exclude their end. Crossing the start: 9 to 11 against 10 to
    // 12 leaves the later start and the earlier end, 10 to 11. Ranges that only touch share no
    // time and have no intersection. An empty range at 10 is contained, because 10 belongs to the
    // range, yet it intersects nothing; one at 12 is not even contained.
    const std::vector<Case> cases = {
        {"inside", DateRange(t(10, 30), t(11)), true, true, DateRange(t(10, 30), t(11))},
        {"equal", r, true, true, r},
        {"crossing the start", DateRange(t(9), t(11)), false, true, DateRange(t(10), t(11))},
        {"crossing the end", DateRange(t(11), t(13)), false, true, DateRange(t(11), t(12))},
        {"around", DateRange(t(8), t(14)), false, true, r},
        {"touching the end", DateRange(t(12), t(13)), false, false, std::nullopt},
        {"touching the start", DateRange(t(9), t(10)), false, false, std::nullopt},
        {"empty at the start", DateRange(t(10), t(10)), true, false, std::nullopt},
        {"empty at the end", DateRange(t(12), t(12)), false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.contains(c.other), c.contains);
        EXPECT_EQ(r.intersects(c.other), c.intersects);
        EXPECT_EQ(r.intersectionWith(c.other), c.intersection);
        // The intersection must not depend on which side asks, unlike contains.
        EXPECT_EQ(c.other.intersectionWith(r), c.intersection);
    }
    EXPECT_TRUE(r.contains(t(10)));
    EXPECT_FALSE(r.contains(t(12)));
    EXPECT_EQ(DateRange(t(12), t(10)), r) << "reversed ends are swapped";
    EXPECT_EQ(r.duration(), std::chrono::hours(2));
}

TEST(BillingStatus, KnownAndUnknownRawValues)
{
    const std::vector<std::pair<ConcreteBillingStatus, const char *>> raw = {
        {ConcreteBillingStatus::Undetermined, "undetermined"},
        {ConcreteBillingStatus::NotBillable, "not_billable"},
        {ConcreteBillingStatus::Billable, "billable"},
        {ConcreteBillingStatus::Billed, "billed"},
        {ConcreteBillingStatus::Paid, "paid"},
    };
    // Each status must survive the way to its raw text and back, and a value made from the text
    // must equal one made from the constant.
    for (const auto &[status, text] : raw) {
        const BillingStatus value(status);
        EXPECT_EQ(value.rawValue(), QLatin1String(text));
        EXPECT_EQ(BillingStatus(QString::fromLatin1(text)).known(), status);
        EXPECT_EQ(BillingStatus(QString::fromLatin1(text)), value) << "equal by raw text";
    }
    // A raw value without a constant is kept as it is instead of being replaced, and its own text
    // serves as the title.
    const BillingStatus unknown(QStringLiteral("written_off"));
    EXPECT_FALSE(unknown.isKnown());
    EXPECT_EQ(localizedTitle(unknown), QStringLiteral("written_off"));
    EXPECT_NE(unknown, BillingStatus(ConcreteBillingStatus::Paid));
    EXPECT_EQ(BillingStatus(QStringLiteral("Paid")).known(), std::nullopt) << "raw values are case-sensitive";
    // The list of default choices begins with NotBillable, not with Undetermined.
    EXPECT_EQ(billingStatusDefaultCases().front(), ConcreteBillingStatus::NotBillable);
}

TEST(SyncedPreferences, TheDefaultBillingStatusIsSanitizedForTeamsThatBill)
{
    // A holder without teams and a null pointer are separate cases below, and both must leave the
    // stored status alone.
    const TeamMembershipsHolder noTeams({});
    TeamMembership billing;
    billing.id = Identifier<TeamMembership>(1);
    billing.name = QStringLiteral("Agency");
    billing.billsTime = true;
    const TeamMembershipsHolder billingTeam({billing});
    struct Case {
        std::optional<QJsonValue> stored;
        const TeamMembershipsHolder *teams;
        std::optional<QString> expected;
    };
    // Only "none" together with a team that bills is changed, to "billable". An explicit
    // "not_billable" stays, and so does the unknown "future_value". A stored number is not a
    // status and reads as if nothing were stored.
    const std::vector<Case> cases = {
        {std::nullopt, nullptr, std::nullopt},
        {QJsonValue(QStringLiteral("none")), nullptr, QStringLiteral("none")},
        {QJsonValue(QStringLiteral("none")), &noTeams, QStringLiteral("none")},
        {QJsonValue(QStringLiteral("none")), &billingTeam, QStringLiteral("billable")},
        {QJsonValue(QStringLiteral("not_billable")), &billingTeam, QStringLiteral("not_billable")},
        {QJsonValue(QStringLiteral("future_value")), &billingTeam, QStringLiteral("future_value")},
        {QJsonValue(7), nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        QHash<QString, QJsonValue> values;
        if (c.stored)
            values.insert(SyncedPreferencesHolder::defaultBillingStatusKey, *c.stored);
        const SyncedPreferencesHolder holder(values);
        const auto sanitized = holder.sanitizedDefaultBillingStatus(c.teams);
        // Compared by raw text, so that a status without a constant can be told from a missing
        // one.
        EXPECT_EQ(sanitized ? std::optional<QString>(sanitized->rawValue()) : std::nullopt, c.expected);
    }
}

TEST(StoredPredicate, CountsItsRules)
{
    const QJsonObject leaf{{QStringLiteral("key"), QStringLiteral("windowTitle")}};
    const QJsonObject nested{{QStringLiteral("operator"), QStringLiteral("and")},
                             {QStringLiteral("subpredicates"), QJsonArray{leaf, leaf}}};
    struct Case {
        QJsonObject json;
        int rules;
    };
    // Only leaves count, not the groups around them. In the fourth case the nested group gives 2,
    // the single leaf 1 and the number 3 nothing, 3 in all; that group has no operator, which does
    // not matter for counting. An empty object and a group without members both give 0.
    const std::vector<Case> cases = {
        {QJsonObject(), 0},
        {leaf, 1},
        {nested, 2},
        {QJsonObject{{QStringLiteral("subpredicates"), QJsonArray{nested, leaf, QJsonValue(3)}}}, 3},
        {QJsonObject{{QStringLiteral("subpredicates"), QJsonArray{}}}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoredPredicate(c.json).ruleCount(), c.rules);
    // Valid JSON is not enough: an array at the top level is refused just as broken text is.
    EXPECT_FALSE(StoredPredicate::fromText(QStringLiteral("[1, 2]")));
    EXPECT_FALSE(StoredPredicate::fromText(QStringLiteral("{broken")));
    const auto parsed = StoredPredicate::fromText(StoredPredicate(nested).toText());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, StoredPredicate(nested));

    // Hostile nesting is not followed to the end of the stack.
    QJsonObject deep = leaf;
    for (int i = 0; i < 200; ++i)
        deep = QJsonObject{{QStringLiteral("subpredicates"), QJsonArray{deep}}};
    // A single leaf lies below 200 groups, so a complete walk would answer 1. The 0 shows that the
    // walk stops earlier and that what it does not reach counts as nothing.
    EXPECT_EQ(StoredPredicate(deep).ruleCount(), 0);
}

TEST(ItemDurations, TheTableHoldsEntitiesAndTheUnassignedTime)
{
    // Two entities with 60 and 30 and an unassigned 30 give three entries; the 120 is their sum
    // and gets no entry of its own.
    const ItemDurations durations({{1, 60.0}, {2, 30.0}}, 120.0, 30.0);
    const auto table = durations.items();
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.value(ItemDurations::Item::entity(1)), 60.0);
    EXPECT_EQ(table.value(ItemDurations::Item::unassigned()), 30.0);
    EXPECT_FALSE(table.contains(ItemDurations::Item::other()));
    // Without an unassigned time the table has no entry for it, rather than one of zero length.
    EXPECT_EQ(ItemDurations({}, 0, std::nullopt).items().size(), 0);
}

TEST(ColumnCodec, PathComponentsRoundTripWhateverTheyHold)
{
    // The components hold commas, quotes, backslashes and the sequence "," itself, so joining them
    // without escaping would split them in the wrong places. An empty component must keep its
    // place in front of "x".
    const std::vector<QStringList> lists = {
        {},
        {QStringLiteral("home")},
        {QStringLiteral("home"), QStringLiteral("user"), QStringLiteral("a,b")},
        {QString(), QStringLiteral("x")},
        {QStringLiteral("say \"hi\""), QStringLiteral("back\\slash")},
        {QStringLiteral("Über"), QStringLiteral("日本語"), QStringLiteral("\",\"")},
    };
    for (const QStringList &list : lists) {
        const QVariant stored = ColumnCodec::stringList(list);
        EXPECT_EQ(ColumnCodec::stringList(stored.toString()), list) << stored.toString().toStdString();
    }
    // Hand-written or damaged values read as far as they make sense, never crash.
    EXPECT_EQ(ColumnCodec::stringList(QStringLiteral("[\"a\", \"b\"]")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Text that breaks off gives an empty list, not the components before the break.
    EXPECT_EQ(ColumnCodec::stringList(QStringLiteral("[\"a\"")), QStringList());
    // Elements that are not strings become empty strings, so the number of components and their
    // positions are kept.
    EXPECT_EQ(ColumnCodec::stringList(QStringLiteral("[1,2]")), QStringList({QString(), QString()}));
}

} // namespace
