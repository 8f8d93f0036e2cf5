#pragma once

#include <QDBusArgument>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Platform {

// One inhibitor lock of the login manager, as ListInhibitors answers it: (what, who, why, mode,
// uid, pid). what is a colon-separated list ("sleep:idle"); mode is "block" or "delay".
struct LogindInhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
    quint32 uid = 0;
    quint32 pid = 0;

    QStringList whatList() const { return what.split(QLatin1Char(':'), Qt::SkipEmptyParts); }
    bool blocks() const { return mode == QLatin1String("block"); }

    friend bool operator==(const LogindInhibitor &, const LogindInhibitor &) = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const LogindInhibitor &inhibitor);
const QDBusArgument &operator>>(const QDBusArgument &argument, LogindInhibitor &inhibitor);

} // namespace Platform

Q_DECLARE_METATYPE(Platform::LogindInhibitor)
