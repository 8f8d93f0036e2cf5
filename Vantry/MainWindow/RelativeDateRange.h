#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// A range counted from the current period: offset periods of a calendar unit away from the one
// that holds now (0 is the current one, -1 the one before), with days starting at hourShift.
// Units keep the calendar's values: day 16, week 8192, month 8, year 4.
struct RelativeDateRange {
    static constexpr quint64 dayUnit = 16;
    static constexpr quint64 weekUnit = 8192;
    static constexpr quint64 monthUnit = 8;
    static constexpr quint64 yearUnit = 4;

    qint64 offset = 0;
    quint64 unit = dayUnit;
    int hourShift = 0;

    static RelativeDateRange today(int hourShift) { return {0, dayUnit, hourShift}; }
    static bool isKnownUnit(quint64 unit);

    // The stored form: {"kind": "relative", "offset": …, "unit": …, "hourShift": …}.
    QByteArray encode() const;
    // Nothing for data that is no relative range, or names an unknown unit.
    static std::optional<RelativeDateRange> decode(const QByteArray &data);

    friend bool operator==(const RelativeDateRange &, const RelativeDateRange &) = default;
};
