#pragma once

#include "Platform/AppleEvents/AppleEventCodes.h"
#include "Platform/AppleEvents/FourCharCode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace Platform {

class ObjectSpecifier;

// One value of the event model: what events carry as parameters and replies. Immutable and cheap
// to copy (the payload is shared). A descriptor has a type code and a payload of one kind; records
// keep their keys in insertion order, one value per key. Object specifiers, insertion locations,
// comparisons, logical tests and ranges are records of their own type ('obj ', 'insl', 'cmpd',
// 'logi', 'rang'), as the event model defines them.
//
// The to...() accessors answer nullopt unless the descriptor is of exactly that kind: a reply of
// the wrong kind never passes for the expected one (no coercion).
class AEDescriptor {
public:
    enum class Kind { Null, Text, Integer, Real, Boolean, List, Record, Enumerated, Type, FileURL, Data };
    using Entry = std::pair<FourCharCode, AEDescriptor>;
    using Entries = QList<Entry>;

    // The null descriptor ('null'): no value. It is also the container of the application root.
    AEDescriptor();

    static AEDescriptor null();
    static AEDescriptor text(const QString &text);
    // 'long' when the value fits in 32 bits, else 'comp'.
    static AEDescriptor integer(qint64 value);
    static AEDescriptor real(double value);
    static AEDescriptor boolean(bool value);
    static AEDescriptor list(const QList<AEDescriptor> &items);
    static AEDescriptor textList(const QStringList &texts);
    // A later entry with a key already present replaces the earlier value in its place.
    static AEDescriptor record(const Entries &entries, FourCharCode type = AE::typeRecord);
    static AEDescriptor enumerated(FourCharCode code);
    static AEDescriptor typeCode(FourCharCode code);
    // The value the event model uses for "no value" in replies: the type 'msng'.
    static AEDescriptor missingValue();
    // 'furl' for a file URL.
    static AEDescriptor fileURL(const QUrl &url);
    // Raw bytes under any type the model does not interpret.
    static AEDescriptor data(FourCharCode type, const QByteArray &bytes);
    static AEDescriptor specifier(const ObjectSpecifier &specifier);

    Kind kind() const;
    FourCharCode type() const;

    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }
    bool isRecord() const { return kind() == Kind::Record; }
    bool isMissingValue() const;
    // An object specifier ('obj '); insertion locations and tests are records, not object references.
    bool isObjectSpecifier() const;

    std::optional<QString> toText() const;
    std::optional<qint64> toInteger() const;
    std::optional<double> toReal() const;
    std::optional<bool> toBoolean() const;
    std::optional<QList<AEDescriptor>> toList() const;
    // The texts of a list whose every item is a text; nullopt otherwise.
    std::optional<QStringList> toTextList() const;
    std::optional<Entries> toRecord() const;
    // The code of an enumerated or type value.
    std::optional<FourCharCode> toCode() const;
    std::optional<QUrl> toFileURL() const;
    std::optional<QByteArray> toData() const;
    // For an object specifier, insertion location, comparison or logical test.
    std::optional<ObjectSpecifier> toSpecifier() const;

    // Items of a list or entries of a record; 0 otherwise.
    int count() const;
    // The value under key in a record, nullopt when absent or when this is not a record.
    std::optional<AEDescriptor> value(FourCharCode key) const;
    // A copy of this record with key set (appended when new). A non-record yields a record holding
    // only that entry.
    AEDescriptor withValue(FourCharCode key, const AEDescriptor &value) const;

    // A stable text that tells every two unequal descriptors apart: "text", 42, 1.5, true,
    // {…, …}, {'pnam': …}, type 'pnam', enum 'firs', missing value, file "…", data 'tdta' 0a0b, and
    // the canonical text of specifiers.
    QString canonicalText() const;

    friend bool operator==(const AEDescriptor &a, const AEDescriptor &b);
    friend bool operator!=(const AEDescriptor &a, const AEDescriptor &b) { return !(a == b); }

private:
    struct Payload;
    explicit AEDescriptor(std::shared_ptr<const Payload> payload);
    std::shared_ptr<const Payload> d;
};

} // namespace Platform

// Descriptors and specifiers are used together everywhere; toSpecifier() needs the whole type.
#include "Platform/AppleEvents/ObjectSpecifier.h"
