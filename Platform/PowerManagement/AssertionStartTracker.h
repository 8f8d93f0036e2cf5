#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace Platform {

// Neither the sound server nor the login manager says since when a stream or a lock exists, so a
// backend remembers when it first saw each one, by a key that names it. Keys that are no longer
// seen are forgotten, so a stream that stops and a new one that reuses its index start afresh.
// Safe from any thread.
class AssertionStartTracker {
public:
    // The first-seen time of each key, in order (now for keys not seen before). Every key not in
    // keys is forgotten.
    QList<QDateTime> update(const QStringList &keys, const QDateTime &now);

    int trackedCount() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QDateTime> m_firstSeen;
};

} // namespace Platform
