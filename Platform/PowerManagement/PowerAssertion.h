#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace Platform {

// One power-management assertion: something a process holds to keep the system or the display
// awake, or an audio stream it keeps open. The system hands assertions out as dictionaries under
// the key names below (the raw form); this is the same assertion with typed fields. A field is
// absent when the dictionary lacks its key or holds a value of another kind under it.
struct PowerAssertion {
    // Keys of an assertion dictionary.
    static inline const QString TypeKey = QStringLiteral("AssertType");
    static inline const QString TrueTypeKey = QStringLiteral("AssertionTrueType");
    static inline const QString NameKey = QStringLiteral("AssertName");
    static inline const QString LevelKey = QStringLiteral("AssertLevel");
    static inline const QString StartDateKey = QStringLiteral("AssertStartWhen");
    static inline const QString ResourcesKey = QStringLiteral("ResourcesUsed");
    static inline const QString ProcessNameKey = QStringLiteral("Process Name");
    static inline const QString OnBehalfOfPidKey = QStringLiteral("AssertionOnBehalfOfPID");
    // Keys only the Linux backend adds, for diagnostics.
    static inline const QString ApplicationNameKey = QStringLiteral("ApplicationName");
    static inline const QString MediaRoleKey = QStringLiteral("MediaRole");
    static inline const QString StreamIndexKey = QStringLiteral("StreamIndex");
    static inline const QString InhibitorWhoKey = QStringLiteral("InhibitorWho");
    static inline const QString InhibitorModeKey = QStringLiteral("InhibitorMode");

    // Assertion types.
    static inline const QString PreventUserIdleSystemSleep = QStringLiteral("PreventUserIdleSystemSleep");
    static inline const QString PreventUserIdleDisplaySleep = QStringLiteral("PreventUserIdleDisplaySleep");
    static inline const QString PreventSystemSleep = QStringLiteral("PreventSystemSleep");

    // Levels: held and in force, or held but released (a paused stream, a delay-only inhibitor).
    static constexpr int LevelOn = 255;
    static constexpr int LevelOff = 0;

    // Resources an assertion uses. A capture of a sink's monitor (a level meter, a screen
    // recorder taking the system's sound) is no microphone and gets its own resource.
    static inline const QString AudioInResource = QStringLiteral("audio-in");
    static inline const QString AudioOutResource = QStringLiteral("audio-out");
    static inline const QString AudioMonitorResource = QStringLiteral("audio-monitor");

    // The process the system listed the assertion under.
    qint64 pid = 0;
    std::optional<QString> type;
    std::optional<QString> trueType;
    std::optional<QString> name;
    std::optional<int> level;
    std::optional<QDateTime> startDate;
    std::optional<QStringList> resources;
    std::optional<QString> processName;
    // The process the assertion is held for, when another process holds it on its behalf.
    std::optional<qint64> onBehalfOfPid;

    // onBehalfOfPid when present, else pid.
    qint64 effectivePid() const { return onBehalfOfPid.value_or(pid); }

    // The raw form; absent fields are left out, dates are QDateTime in UTC.
    QVariantMap toDictionary() const;
    // Reads the typed fields of a dictionary listed under pid. Never fails: values of another kind
    // are absent (an integer stored as a real or a string is not an integer).
    static PowerAssertion fromDictionary(qint64 pid, const QVariantMap &dictionary);

    // One line: "PowerAssertion(pid: 12, type: …, …)", absent fields left out.
    QString description() const;

    friend bool operator==(const PowerAssertion &, const PowerAssertion &) = default;
};

// Typed reads of one entry of an assertion dictionary; a value of another kind is absent (an
// integer stored as a real or a string is not an integer, an unsigned beyond qint64 neither).
namespace PowerAssertionValue {
std::optional<qint64> integer(const QVariantMap &dictionary, const QString &key);
std::optional<QString> string(const QVariantMap &dictionary, const QString &key);
// A list of texts only; a list holding anything else is absent.
std::optional<QStringList> stringList(const QVariantMap &dictionary, const QString &key);
} // namespace PowerAssertionValue

// The assertions of every process, keyed by the process they are listed under.
using PowerAssertionsByProcess = QMap<qint64, QList<PowerAssertion>>;
// The same in raw form: per process, its assertion dictionaries.
using AssertionDictionariesByProcess = QMap<qint64, QList<QVariantMap>>;

} // namespace Platform
