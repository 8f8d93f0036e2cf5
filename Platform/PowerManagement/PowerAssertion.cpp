/*
 * Converts assertions between typed fields and raw dictionaries and prints them on one line.
 * fromDictionary checks the stored kind of each entry, so a bad value costs only its own field.
 * The pid is not part of the dictionary and has to travel beside it, and entries without a typed
 * field, such as the stream index, are lost in the typed form.
 */
#include "Platform/PowerManagement/PowerAssertion.h"

#include "Platform/PowerManagement/PowerAssertionSource.h"

#include <limits>

namespace Platform {

namespace {

// Tests the stored type, not whether conversion works: QVariant would readily turn the text "255",
// the real 1.0 or true into a number.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<qint64> PowerAssertionValue::integer(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || !isInteger(*it))
        return std::nullopt;
    // Only these kinds can exceed qint64; 9223372036854775808 is refused here instead of turning
    // negative. The smaller unsigned kinds always fit and take the plain path below.
    if (it->typeId() == QMetaType::ULongLong || it->typeId() == QMetaType::ULong) {
        const qulonglong unsignedValue = it->toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    return it->toLongLong();
}

std::optional<QString> PowerAssertionValue::string(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<QStringList> PowerAssertionValue::stringList(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend())
        return std::nullopt;
    // A list may be stored as a QStringList, as toDictionary does, or as a QVariantList of texts;
    // both read the same.
    if (it->typeId() == QMetaType::QStringList)
        return it->toStringList();
    if (it->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &item : it->toList()) {
        // One item of another kind voids the whole list instead of being skipped, so a text
        // followed by a number gives nothing. An empty list stays an empty list.
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

QVariantMap PowerAssertion::toDictionary() const
{
    QVariantMap dictionary;
    if (type)
        dictionary.insert(TypeKey, *type);
    if (trueType)
        dictionary.insert(TrueTypeKey, *trueType);
    if (name)
        dictionary.insert(NameKey, *name);
    if (level)
        dictionary.insert(LevelKey, qint64(*level));
    if (startDate)
        dictionary.insert(StartDateKey, startDate->toUTC());
    if (resources)
        dictionary.insert(ResourcesKey, *resources);
    if (processName)
        dictionary.insert(ProcessNameKey, *processName);
    if (onBehalfOfPid)
        dictionary.insert(OnBehalfOfPidKey, *onBehalfOfPid);
    return dictionary;
}

PowerAssertion PowerAssertion::fromDictionary(qint64 pid, const QVariantMap &dictionary)
{
    PowerAssertion assertion;
    assertion.pid = pid;
    assertion.type = PowerAssertionValue::string(dictionary, TypeKey);
    assertion.trueType = PowerAssertionValue::string(dictionary, TrueTypeKey);
    assertion.name = PowerAssertionValue::string(dictionary, NameKey);
    // A level outside int is absent rather than cut down: 4294967551 could otherwise wrap to 255
    // and pass for LevelOn.
    if (const auto level = PowerAssertionValue::integer(dictionary, LevelKey);
        level && *level >= std::numeric_limits<int>::min() && *level <= std::numeric_limits<int>::max())
        assertion.level = int(*level);
    // An invalid date under the right key is treated like a missing one, so a startDate set here
    // is valid.
    if (const auto it = dictionary.constFind(StartDateKey);
        it != dictionary.cend() && it->typeId() == QMetaType::QDateTime && it->toDateTime().isValid())
        assertion.startDate = it->toDateTime().toUTC();
    assertion.resources = PowerAssertionValue::stringList(dictionary, ResourcesKey);
    assertion.processName = PowerAssertionValue::string(dictionary, ProcessNameKey);
    assertion.onBehalfOfPid = PowerAssertionValue::integer(dictionary, OnBehalfOfPidKey);
    return assertion;
}

QString PowerAssertion::description() const
{
    // The pid is printed even when all else is absent; pid 12 with only a level gives
    // "PowerAssertion(pid: 12, level: 255)".
    QStringList parts{QStringLiteral("pid: ") + QString::number(pid)};
    if (type)
        parts << QStringLiteral("type: ") + *type;
    if (trueType)
        parts << QStringLiteral("trueType: ") + *trueType;
    if (name)
        parts << QStringLiteral("name: ") + *name;
    if (level)
        parts << QStringLiteral("level: ") + QString::number(*level);
    // Uses the renderer of the raw dump, so dates look the same in both, in UTC.
    if (startDate)
        parts << QStringLiteral("startDate: ") + PowerAssertionSource::describeValue(*startDate);
    if (resources)
        parts << QStringLiteral("resources: [") + resources->join(QStringLiteral(", ")) + QLatin1Char(']');
    if (processName)
        parts << QStringLiteral("processName: ") + *processName;
    if (onBehalfOfPid)
        parts << QStringLiteral("onBehalfOfPid: ") + QString::number(*onBehalfOfPid);
    return QStringLiteral("PowerAssertion(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace Platform
