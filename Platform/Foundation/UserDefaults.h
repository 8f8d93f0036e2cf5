#pragma once

#include "Platform/Foundation/ObservationToken.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace Platform {

class UserDefaultsDomain;

// A preference domain: typed values under string keys, kept in $XDG_CONFIG_HOME/Vantry/<domain>.json
// and shared with every process that opens the same domain. All handles of one domain in a process
// share one state, so a handle is cheap to make and to copy.
//
// Values are bool, integer (qint64), real (double), string, date (QDateTime, kept in UTC), data
// (QByteArray), array (QVariantList) and dictionary (QVariantMap), nested freely; each reads back
// as the kind written (integer 3, real 3.0 and string "3" stay apart). An unset key reads as
// nothing: there are no registered defaults, callers apply their own.
//
// The typed getters are strict: they answer nothing when the key is unset or holds another kind
// (integerForKey does not convert a real or a string, doubleForKey does not convert an integer).
//
// A change written by another process is seen on the next read (the next after a ReadBatch),
// without a restart. A domain file
// that cannot be parsed is reported in the log, reads as empty, and is renamed to
// "<domain>.json.damaged-<time>" before the next write replaces it. Safe to use from any thread.
class UserDefaults {
public:
    using KeyCallback = std::function<void(std::optional<QVariant>)>;

    // The domain named suiteName (for example "info.norvaxel.Vantry2"). A name that cannot be a
    // file name (empty, with a path separator, starting with '.') gives a domain held in memory
    // only, and a warning in the log.
    explicit UserDefaults(const QString &suiteName);
    static UserDefaults suite(const QString &suiteName);

    // The process's own domain: the one set with setStandardDomain() at start, else the main
    // bundle's identifier, else the executable's name.
    static UserDefaults standard();
    static void setStandardDomain(const QString &domain);
    static QString standardDomain();

    static bool isValidDomainName(const QString &domain);

    QString domain() const;
    // The domain file; empty for a domain held in memory only.
    QString filePath() const;

    // Whether the domain file is damaged: it reads as empty, and is kept aside before the next
    // write, so a caller may put a copy it trusts in its place first.
    bool isDamaged() const;

    std::optional<QVariant> object(const QString &key) const;
    std::optional<bool> boolForKey(const QString &key) const;
    std::optional<qint64> integerForKey(const QString &key) const;
    std::optional<double> doubleForKey(const QString &key) const;
    std::optional<QString> stringForKey(const QString &key) const;
    std::optional<QDateTime> dateForKey(const QString &key) const;
    std::optional<QByteArray> dataForKey(const QString &key) const;
    std::optional<QVariantList> arrayForKey(const QString &key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString &key) const;

    // Stores value under key; an invalid QVariant removes the key. A value of a kind that cannot be
    // stored is refused with a log line and changes nothing. Answers whether the change was
    // written to the domain file; a change that could not be written still holds in this
    // process and goes with the next write that succeeds.
    bool setValue(const QString &key, const QVariant &value);
    bool removeObject(const QString &key);

    QVariantMap dictionaryRepresentation() const;
    QStringList allKeys() const;
    // Picks up changes of other processes now (reads do this too).
    void synchronize() const;

    // Calls callback with the key's new value (nothing when removed) whenever it changes: when this
    // process writes it and when a change by another process is noticed (a file watch, or any
    // read). Runs on owner's thread; ends when owner is destroyed or on removeObserver(). Without
    // an owner the callback runs on the thread that notices the change.
    ObservationToken observe(const QString &key, QObject *owner, KeyCallback callback) const;
    void removeObserver(const ObservationToken &token) const;

    // While one lives, reads on its thread look at each domain file at most once, so work that
    // reads many settings in one go (a sample of the tracker) pays for one look at the file
    // instead of one per read. A change another process makes meanwhile is seen by the first read
    // after the batch ends; synchronize() and key observers see it at once, as always. Batches
    // nest: the outermost one counts.
    class ReadBatch {
    public:
        ReadBatch();
        ~ReadBatch();
        ReadBatch(const ReadBatch &) = delete;
        ReadBatch &operator=(const ReadBatch &) = delete;

    private:
        quint64 m_outer;
    };

private:
    std::shared_ptr<UserDefaultsDomain> d;
};

} // namespace Platform
