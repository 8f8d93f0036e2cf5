// One-pass dictionary building and grouping.
#include "Vantry/Dashboard/KeyedCollections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pair {
    QString item;
    double seconds;
};

TEST(KeyedCollectionsTest, KeyedDictionaryKeepsTheLaterValueOfARepeatedKey)
{
    const std::vector<Pair> pairs{{"a", 1}, {"b", 2}, {"a", 3}};
    auto byItem = keyedDictionary(pairs, [](const Pair &p) { return std::pair{p.item, p.seconds}; });
    EXPECT_EQ(byItem, (QHash<QString, double>{{"a", 3}, {"b", 2}}));

    const QList<Pair> none;
    EXPECT_TRUE(keyedDictionary(none, [](const Pair &p) { return std::pair{p.item, p.seconds}; }).isEmpty());
}

TEST(KeyedCollectionsTest, SeparatingUnkeyedReturnsTheLastUnkeyedValue)
{
    const QList<Pair> pairs{{"a", 1}, {"", 2}, {"b", 3}, {"", 4}};
    auto keyOf = [](const Pair &p) { return std::pair{p.item.isEmpty() ? std::nullopt : std::optional<QString>(p.item), p.seconds}; };
    auto [byItem, unkeyed] = keyedDictionarySeparatingUnkeyed(pairs, keyOf);
    EXPECT_EQ(byItem, (QHash<QString, double>{{"a", 1}, {"b", 3}}));
    EXPECT_EQ(unkeyed, 4);

    auto [empty, none] = keyedDictionarySeparatingUnkeyed(QList<Pair>{}, keyOf);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(none.has_value());
}

TEST(KeyedCollectionsTest, GroupingKeepsListOrderAndSeparatesUnkeyedElements)
{
    const std::vector<QString> elements{"a1", "b1", "x", "a2"};
    auto keyOf = [](const QString &e) { return e == "x" ? std::nullopt : std::optional<QChar>(e.front()); };
    auto [grouped, unkeyed] = groupedByKey(elements, keyOf);
    EXPECT_EQ(grouped.size(), 2);
    EXPECT_EQ(grouped.value('a'), (QList<QString>{"a1", "a2"}));
    EXPECT_EQ(grouped.value('b'), (QList<QString>{"b1"}));
    EXPECT_EQ(unkeyed, (QList<QString>{"x"}));

    auto [none, alsoNone] = groupedByKey(std::vector<QString>{}, keyOf);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(alsoNone.isEmpty());
}

TEST(KeyedCollectionsTest, BoxesCompareHashAndDescribeThemselvesByValue)
{
    EXPECT_TRUE(Box(5) == Box(5));
    EXPECT_FALSE(Box(5) == Box(6));
    EXPECT_EQ(qHash(Box(5), 7), qHash(5, 7));
    EXPECT_EQ(description(Box(5)), "Box(5)");
    Box<QList<int>> box(QList<int>{1});
    box.value.append(2);
    EXPECT_EQ(box.value, (QList<int>{1, 2}));
}

} // namespace
