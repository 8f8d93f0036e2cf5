/*
 * Builds a fixed list of keys and values that reaches the edges of each kind: extreme numbers,
 * empty strings and containers, nested values and keys that begin with a dollar. Each call returns
 * a fresh but equal list, so two processes can compare their data without exchanging it.
 */
#pragma once

// One value of every kind a preference domain holds, shared by the tests and the peer program
// that writes and checks them from another process.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <utility>

namespace FoundationTest {

inline QList<std::pair<QString, QVariant>> sampleDefaults()
{
    // The 123 milliseconds reveal a storage form that keeps whole seconds only.
    const QDateTime date(QDate(2026, 1, 5), QTime(9, 30, 15, 123), Qt::UTC);
    QString awkward = QString::fromUtf8("Zo\u00eb\u2019s \u201cquoted\u201d %@ %1$@ text\n\t");
    // Appended separately because fromUtf8 on a plain literal stops at the first zero character.
    awkward.append(QChar(0));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through one would
    // change it. The byte array gives its length, 9, because it starts with a zero byte that would
    // otherwise end it. The array holds 1 as integer, string and real to show that kinds are kept
    // inside containers too.
    return {
        {QStringLiteral("bool.true"), true},
        {QStringLiteral("bool.false"), false},
        {QStringLiteral("integer.three"), qlonglong(3)},
        {QStringLiteral("integer.zero"), qlonglong(0)},
        {QStringLiteral("integer.max"), qlonglong(std::numeric_limits<qint64>::max())},
        {QStringLiteral("integer.min"), qlonglong(std::numeric_limits<qint64>::min())},
        {QStringLiteral("integer.beyondDouble"), qlonglong(9007199254740993LL)},
        {QStringLiteral("real.three"), 3.0},
        {QStringLiteral("real.tenth"), 0.1},
        {QStringLiteral("real.huge"), 1e300},
        {QStringLiteral("real.infinity"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("real.nan"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("string.three"), QStringLiteral("3")},
        {QStringLiteral("string.empty"), QString(QLatin1String(""))},
        {QStringLiteral("string.awkward"), awkward},
        {QStringLiteral("date"), date},
        {QStringLiteral("data"), QByteArray("\x00\xff\x10 bytes", 9)},
        {QStringLiteral("data.empty"), QByteArray("")},
        {QStringLiteral("array"), QVariantList{qlonglong(1), QStringLiteral("1"), 1.0, QVariantList{true}, QVariantMap{}}},
        {QStringLiteral("array.empty"), QVariantList{}},
        {QStringLiteral("dictionary"),
         QVariantMap{{QStringLiteral("$real"), 1.5},
                     {QStringLiteral("$$twice"), QStringLiteral("two dollars")},
                     {QStringLiteral("nested"), QVariantMap{{QStringLiteral("date"), date},
                                                            {QStringLiteral("data"), QByteArray("x")},
                                                            {QStringLiteral("list"), QVariantList{qlonglong(7), 7.5}}}}}},
        {QStringLiteral("dictionary.empty"), QVariantMap{}},
        {QStringLiteral("$dollarKey"), QStringLiteral("top-level key starting with a dollar")},
    };
}

} // namespace FoundationTest
