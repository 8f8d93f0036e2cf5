/*
 * Records usage events as JSON lines, subject to the user's consent and to sampling. An event has
 * its values capped, then passes the consent check, goes to a test recorder if one is set, and
 * otherwise is sampled, has its attributes hashed if sensitive, and is appended to the file.
 * Consent, key, random generator and recorder live in one process-wide state guarded by a mutex. A
 * separate function rounds numbers to a coarse scale for callers to report.
 */
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include "Frameworks/Packages/CrashReporting/UsageDataSharing.h"
#include "Frameworks/VantryLegacy/AnalyticsKeyStore.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/JsonLinesFile.h"
#include "Platform/Foundation/Scheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>

#include <cmath>

Q_LOGGING_CATEGORY(lcAnalytics, "vantry.analytics")

namespace VantryLegacy {

namespace {

// The mutex guards the recorder, generator, key and consent answer; take it before touching them.
struct State {
    QMutex mutex;
    AnalyticsWrapper::Recorder recorder;
    QRandomGenerator random{QRandomGenerator::securelySeeded()};
    std::optional<QByteArray> key;
    // Tells "not tried yet" from "tried and failed", since key is empty in both cases.
    bool keyLoaded = false;
    // The user's answer, as it stood when this process first logged an event.
    std::optional<bool> sharingEnabled;
    Platform::JsonLinesFile file{QStringLiteral("usage-events.jsonl")};
};

State &state()
{
    static State *instance = new State; // outlives static destruction: events may come late
    return *instance;
}

QString frequencyName(SamplingFrequency frequency)
{
    switch (frequency) {
    case SamplingFrequency::always:
        return QStringLiteral("always");
    case SamplingFrequency::medium:
        return QStringLiteral("medium");
    case SamplingFrequency::low:
        return QStringLiteral("low");
    }
    return QStringLiteral("always");
}

QJsonValue jsonValue(const QVariant &value)
{
    // JSON has no form for infinities or NaN, so such a number becomes null.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        return std::isfinite(number) ? QJsonValue(number) : QJsonValue(QJsonValue::Null);
    }
    return QJsonValue::fromVariant(value);
}

// The text that is hashed for one value: strings as they are, everything else as compact JSON,
// so "1" and 1 hash differently.
QByteArray canonicalText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toUtf8();
    // A JSON document holds an array or object at its top, so the value is wrapped: the number 1
    // is hashed as [1], the string "1" as 1.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

// With a null key the values are written in the clear; with a key each value is replaced by its
// hash. Attribute names stay readable either way.
QJsonObject attributesObject(const QVariantMap &attributes, const QByteArray *key)
{
    QJsonObject object;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QJsonValue value = jsonValue(it.value());
        if (!key) {
            object.insert(it.key(), value);
            continue;
        }
        const QByteArray digest = QMessageAuthenticationCode::hash(canonicalText(value), *key, QCryptographicHash::Sha256);
        object.insert(it.key(), QString(QStringLiteral("hmac-sha256:") + QString::fromLatin1(digest.toHex())));
    }
    return object;
}

// Shortens a value by type and calls itself for nested items, with depth counting the containers
// around the value.
QVariant capped(const QVariant &value, int depth)
{
    constexpr int maximumDepth = 8;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.size() <= AnalyticsWrapper::maximumAttributeTextLength)
            return value;
        // Leaves room for the ellipsis: 1025 characters become 1023 plus "…", 1024 in all. If the
        // cut would split a surrogate pair, its first half goes too, giving 1023.
        qsizetype length = AnalyticsWrapper::maximumAttributeTextLength - 1;
        if (text.at(length - 1).isHighSurrogate())
            --length;
        return QString(text.left(length) + QChar(0x2026));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return bytes.size() <= AnalyticsWrapper::maximumAttributeTextLength
                   ? value
                   : QVariant(bytes.left(AnalyticsWrapper::maximumAttributeTextLength));
    }
    case QMetaType::QStringList: {
        QStringList items;
        const QStringList list = value.toStringList();
        for (qsizetype i = 0; i < std::min(list.size(), AnalyticsWrapper::maximumAttributeListLength); ++i)
            items.append(capped(list.at(i), depth + 1).toString());
        return items;
    }
    case QMetaType::QVariantList: {
        // An attribute's own value has depth 0, so lists at depths 0 to 7 are kept and one at
        // depth 8 becomes an empty value. This bounds the recursion.
        if (depth >= maximumDepth)
            return QVariant();
        QVariantList items;
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < std::min(list.size(), AnalyticsWrapper::maximumAttributeListLength); ++i)
            items.append(capped(list.at(i), depth + 1));
        return items;
    }
    case QMetaType::QVariantMap: {
        if (depth >= maximumDepth)
            return QVariant();
        QVariantMap map;
        const QVariantMap source = value.toMap();
        // Entries are taken in key order until 100 are in; long keys are cut without an ellipsis.
        for (auto it = source.cbegin(); it != source.cend() && map.size() < AnalyticsWrapper::maximumAttributeListLength; ++it)
            map.insert(it.key().left(AnalyticsWrapper::maximumAttributeTextLength), capped(it.value(), depth + 1));
        return map;
    }
    default:
        return value;
    }
}

QVariantMap cappedAttributes(const QVariantMap &attributes)
{
    QVariantMap result;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        result.insert(it.key(), capped(it.value(), 0));
    return result;
}

} // namespace

double AnalyticsWrapper::keptFraction(SamplingFrequency frequency)
{
    switch (frequency) {
    case SamplingFrequency::always:
        return 1.0;
    case SamplingFrequency::medium:
        return 0.1;
    case SamplingFrequency::low:
        return 0.01;
    }
    return 1.0;
}

void AnalyticsWrapper::logEvent(const QString &name, const QVariantMap &attributes, bool critical)
{
    logEvent(name, attributes, SamplingFrequency::always, critical ? Flags(Flag::critical) : Flags());
}

void AnalyticsWrapper::logEvent(const QString &name, const QVariantMap &attributes, SamplingFrequency samplingFrequency, Flags flags)
{
    // Capping and reading the clock happen before the lock is taken, so a large attribute does not
    // hold up other threads.
    AnalyticsEvent event{name, cappedAttributes(attributes), samplingFrequency, flags, Platform::Scheduler::shared().now().toUTC()};
    State &s = state();

    QMutexLocker lock(&s.mutex);
    // Asked once and then kept; a refusal ends the call before sampling, key creation or any file
    // access.
    if (!s.sharingEnabled)
        s.sharingEnabled = CrashReporting::UsageDataSharing::isEnabled();
    if (!*s.sharingEnabled)
        return;
    if (s.recorder) {
        // The recorder is copied and called unlocked: the mutex is not recursive, so a recorder
        // that logs an event or changes the test settings would otherwise deadlock.
        const Recorder recorder = s.recorder;
        lock.unlock();
        recorder(event);
        return;
    }

    const double fraction = event.isCritical() ? 1.0 : keptFraction(samplingFrequency);
    // The generator yields values from 0 up to but not including 1: at medium, 0.07 is kept and
    // 0.1 dropped. Events kept at full rate draw no number, so they do not shift a seeded
    // sequence.
    if (fraction < 1.0 && s.random.generateDouble() >= fraction)
        return;

    QJsonObject line;
    line.insert(QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("name"), name);
    line.insert(QStringLiteral("process"), Platform::Bundle::main().name());
    line.insert(QStringLiteral("samplingFrequency"), frequencyName(samplingFrequency));
    // 1 / 0.1 gives 10 and 1 / 0.01 gives 100. A critical event weighs 1 even when its frequency
    // is low, because its fraction was set to 1.
    line.insert(QStringLiteral("sampleWeight"), qRound64(1.0 / fraction));
    if (event.isCritical())
        line.insert(QStringLiteral("critical"), true);

    if (event.isSensitive()) {
        line.insert(QStringLiteral("sensitive"), true);
        // A failed load is remembered as well, so later sensitive events in this process have
        // their attributes withheld without another try.
        if (!s.keyLoaded) {
            s.key = AnalyticsKeyStore::loadOrCreateKey();
            s.keyLoaded = true;
        }
        if (s.key)
            line.insert(QStringLiteral("attributes"), attributesObject(event.attributes, &*s.key));
        else if (!event.attributes.isEmpty())
            line.insert(QStringLiteral("attributesWithheld"), true);
    } else if (!event.attributes.isEmpty()) {
        line.insert(QStringLiteral("attributes"), attributesObject(event.attributes, nullptr));
    }

    if (!s.file.append(line))
        qCWarning(lcAnalytics) << "Could not record the usage event" << name;
}

double AnalyticsWrapper::roundNumberToLogScale(double value)
{
    // Zero has no logarithm, and infinities and NaN have no usable exponent.
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const double magnitude = std::fabs(value);
    // Splits the number into a mantissa from 1 to below 10 and a power of ten: 42 gives 4.2 and
    // exponent 1, 0.03 gives 3 and exponent -2.
    int exponent = int(std::floor(std::log10(magnitude)));
    double power = std::pow(10.0, std::abs(exponent));
    double mantissa = exponent >= 0 ? magnitude / power : magnitude * power;
    // log10 can land one off at exact powers of ten.
    if (mantissa >= 10.0) {
        ++exponent;
        mantissa /= 10.0;
    } else if (mantissa < 1.0) {
        --exponent;
        mantissa *= 10.0;
    }
    // Mantissas from √50 up keep step 10, the 1 of the next decade: 80 has mantissa 8 and becomes
    // 100. 4.2 takes step 5, so 42 becomes 50; 3 takes step 2, so 0.03 becomes 0.02.
    double step = 10.0;
    if (mantissa < std::sqrt(2.0))
        step = 1.0;
    else if (mantissa < std::sqrt(10.0))
        step = 2.0;
    else if (mantissa < std::sqrt(50.0))
        step = 5.0;
    // Computed again because the correction above may have moved the exponent.
    power = std::pow(10.0, std::abs(exponent));
    // Dividing by a power of ten keeps results such as 0.2 exact, where multiplying by 0.1 would not.
    const double rounded = exponent >= 0 ? step * power : step / power;
    return std::copysign(rounded, value);
}

void AnalyticsWrapper::setRecorderForTesting(Recorder recorder)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.recorder = std::move(recorder);
    // Forgetting the answer lets a test change the setting and have the next event see it.
    s.sharingEnabled.reset();
}

void AnalyticsWrapper::setSamplingSeedForTesting(quint32 seed)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.random.seed(seed);
}

void AnalyticsWrapper::setMaximumFileSizeForTesting(qint64 bytes)
{
    state().file.setMaximumBytes(bytes);
}

// Shares the cached answer with logEvent: if this is called before the first event, it fixes the
// answer for the process.
bool AnalyticsWrapper::recordsEvents()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.sharingEnabled)
        s.sharingEnabled = CrashReporting::UsageDataSharing::isEnabled();
    return *s.sharingEnabled;
}

QString AnalyticsWrapper::eventsFilePath()
{
    return state().file.filePath();
}

} // namespace VantryLegacy
