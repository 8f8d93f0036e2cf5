#include "Platform/PowerManagement/SimulatedPowerAssertionSource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <cmath>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcSimulatedPower, "vantry.power.simulated")

QVariant fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return qint64(number);
        return number;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &item : value.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        return value.toVariant();
    }
}

std::optional<QVariantMap> assertionFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    QVariantMap dictionary = fromJson(value).toMap();
    const auto start = dictionary.find(PowerAssertion::StartDateKey);
    if (start != dictionary.end() && start->typeId() == QMetaType::QString) {
        const QDateTime date = QDateTime::fromString(start->toString(), Qt::ISODateWithMs);
        if (date.isValid())
            *start = date.toUTC();
    }
    return dictionary;
}

} // namespace

SimulatedPowerAssertionSource::SimulatedPowerAssertionSource() : m_dictionaries(AssertionDictionariesByProcess{}) { }

SimulatedPowerAssertionSource::SimulatedPowerAssertionSource(AssertionDictionariesByProcess dictionaries)
    : m_dictionaries(std::move(dictionaries))
{
}

std::optional<AssertionDictionariesByProcess> SimulatedPowerAssertionSource::copyAssertionDictionariesByProcess()
{
    QMutexLocker locker(&m_mutex);
    ++m_requests;
    return m_dictionaries;
}

void SimulatedPowerAssertionSource::setDictionaries(AssertionDictionariesByProcess dictionaries)
{
    QMutexLocker locker(&m_mutex);
    m_dictionaries = std::move(dictionaries);
}

void SimulatedPowerAssertionSource::setAssertions(const PowerAssertionsByProcess &assertions)
{
    AssertionDictionariesByProcess dictionaries;
    for (auto it = assertions.cbegin(); it != assertions.cend(); ++it) {
        QList<QVariantMap> &list = dictionaries[it.key()];
        for (const PowerAssertion &assertion : *it)
            list.append(assertion.toDictionary());
    }
    setDictionaries(std::move(dictionaries));
}

void SimulatedPowerAssertionSource::add(qint64 pid, const QVariantMap &dictionary)
{
    QMutexLocker locker(&m_mutex);
    if (!m_dictionaries)
        m_dictionaries.emplace();
    (*m_dictionaries)[pid].append(dictionary);
}

void SimulatedPowerAssertionSource::add(const PowerAssertion &assertion)
{
    add(assertion.pid, assertion.toDictionary());
}

void SimulatedPowerAssertionSource::clear()
{
    setDictionaries({});
}

void SimulatedPowerAssertionSource::setFailing(bool failing)
{
    QMutexLocker locker(&m_mutex);
    if (failing)
        m_dictionaries.reset();
    else if (!m_dictionaries)
        m_dictionaries.emplace();
}

bool SimulatedPowerAssertionSource::loadFixture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSimulatedPower).noquote() << "Cannot read the fixture" << path;
        setFailing(true);
        return false;
    }
    return loadFixtureData(file.readAll());
}

bool SimulatedPowerAssertionSource::loadFixtureData(const QByteArray &json)
{
    const auto parsed = parseFixture(json);
    QMutexLocker locker(&m_mutex);
    if (!parsed) {
        m_dictionaries.reset();
        return false;
    }
    m_dictionaries = *parsed;
    return true;
}

std::optional<std::optional<AssertionDictionariesByProcess>> SimulatedPowerAssertionSource::parseFixture(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        qCWarning(lcSimulatedPower).noquote() << "The fixture is no JSON object:" << error.errorString();
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("fails")).toBool(false))
        return std::optional<AssertionDictionariesByProcess>{};
    const QJsonValue byProcess = root.value(QStringLiteral("assertionsByProcess"));
    if (!byProcess.isObject()) {
        qCWarning(lcSimulatedPower) << "The fixture has no \"assertionsByProcess\" object";
        return std::nullopt;
    }
    AssertionDictionariesByProcess dictionaries;
    const QJsonObject processes = byProcess.toObject();
    for (auto it = processes.begin(); it != processes.end(); ++it) {
        bool ok = false;
        const qint64 pid = it.key().toLongLong(&ok);
        if (!ok || !it.value().isArray()) {
            qCWarning(lcSimulatedPower).noquote() << "The fixture's entry" << it.key() << "is no process id with an array";
            return std::nullopt;
        }
        QList<QVariantMap> &list = dictionaries[pid];
        for (const QJsonValue &item : it.value().toArray()) {
            auto dictionary = assertionFromJson(item);
            if (!dictionary) {
                qCWarning(lcSimulatedPower).noquote() << "An assertion of process" << pid << "is no object";
                return std::nullopt;
            }
            list.append(*dictionary);
        }
    }
    return std::optional<AssertionDictionariesByProcess>{dictionaries};
}

int SimulatedPowerAssertionSource::requestCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_requests;
}

} // namespace Platform
