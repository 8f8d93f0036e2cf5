#pragma once

#include <QDebug>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <concepts>
#include <memory>
#include <optional>
#include <utility>

// A shared, mutable holder, so a grouping pass can grow a per-key list in place.
template <typename T>
class Box {
public:
    explicit Box(T value) : value(std::move(value)) { }
    T value;

    friend bool operator==(const Box &a, const Box &b) requires std::equality_comparable<T> { return a.value == b.value; }
};

template <typename T>
size_t qHash(const Box<T> &box, size_t seed = 0) noexcept(noexcept(qHash(box.value, seed)))
{
    return qHash(box.value, seed);
}

template <typename T>
QString description(const Box<T> &box)
{
    QString text;
    QDebug(&text).noquote().nospace() << box.value;
    return QStringLiteral("Box(") + text + QLatin1Char(')');
}

namespace KeyedCollectionsDetail {
// A long input must not reserve a large table up front.
constexpr qsizetype maximumReservedCapacity = 100;

template <typename List>
qsizetype reservedCapacity(const List &list)
{
    return std::min<qsizetype>(qsizetype(std::size(list)), maximumReservedCapacity);
}
} // namespace KeyedCollectionsDetail

// transform(element) -> std::pair<Key, Value>; a later element with an equal key wins.
template <typename List, typename Transform>
auto keyedDictionary(const List &list, Transform transform)
{
    using Pair = decltype(transform(*std::begin(list)));
    QHash<typename Pair::first_type, typename Pair::second_type> result;
    result.reserve(KeyedCollectionsDetail::reservedCapacity(list));
    for (const auto &element : list) {
        auto [key, value] = transform(element);
        result.insert(std::move(key), std::move(value));
    }
    return result;
}

// transform(element) -> std::pair<std::optional<Key>, Value>; the value of the last unkeyed
// element comes back separately.
template <typename List, typename Transform>
auto keyedDictionarySeparatingUnkeyed(const List &list, Transform transform)
{
    using Pair = decltype(transform(*std::begin(list)));
    using Key = typename Pair::first_type::value_type;
    using Value = typename Pair::second_type;
    std::pair<QHash<Key, Value>, std::optional<Value>> result;
    result.first.reserve(KeyedCollectionsDetail::reservedCapacity(list));
    for (const auto &element : list) {
        auto [key, value] = transform(element);
        if (key)
            result.first.insert(std::move(*key), std::move(value));
        else
            result.second = std::move(value);
    }
    return result;
}

// keyOf(element) -> std::optional<Key>. Elements keep their list order within each group;
// unkeyed elements come back in a list of their own.
template <typename List, typename KeyOf>
auto groupedByKey(const List &list, KeyOf keyOf)
{
    using Element = std::decay_t<decltype(*std::begin(list))>;
    using Key = typename decltype(keyOf(*std::begin(list)))::value_type;
    QHash<Key, std::shared_ptr<Box<QList<Element>>>> boxes;
    const qsizetype estimate = qsizetype(std::size(list));
    if (estimate >= 2)
        boxes.reserve(KeyedCollectionsDetail::reservedCapacity(list));
    QList<Element> unkeyed;
    for (const auto &element : list) {
        const auto key = keyOf(element);
        if (!key) {
            unkeyed.append(element);
            continue;
        }
        auto found = boxes.find(*key);
        if (found != boxes.end())
            found.value()->value.append(element);
        else
            boxes.insert(*key, std::make_shared<Box<QList<Element>>>(QList<Element>{element}));
    }
    QHash<Key, QList<Element>> grouped;
    grouped.reserve(boxes.size());
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        grouped.insert(it.key(), std::move(it.value()->value));
    return std::pair{std::move(grouped), std::move(unkeyed)};
}
