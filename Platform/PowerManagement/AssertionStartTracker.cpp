/*
 * Rebuilds the table of first-seen times on each update, so a key is forgotten simply by not being
 * carried over.
 */
#include "Platform/PowerManagement/AssertionStartTracker.h"

#include <QMutexLocker>

namespace Platform {

QList<QDateTime> AssertionStartTracker::update(const QStringList &keys, const QDateTime &now)
{
    QMutexLocker locker(&m_mutex);
    QHash<QString, QDateTime> kept;
    kept.reserve(keys.size());
    QList<QDateTime> starts;
    starts.reserve(keys.size());
    for (const QString &key : keys) {
        const QDateTime start = kept.value(key, m_firstSeen.value(key, now));
        kept.insert(key, start);
        // A repeated key is appended again, so starts matches keys index by index, as addAll
        // needs.
        starts.append(start);
    }
    m_firstSeen = std::move(kept);
    return starts;
}

int AssertionStartTracker::trackedCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_firstSeen.size());
}

} // namespace Platform
