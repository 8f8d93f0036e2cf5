/*
 * Builds, reads, compares and prints typed values for Apple events. Each factory wraps its value
 * in a const payload behind a shared pointer, so copies of a descriptor share it, and withValue()
 * returns a new descriptor instead of changing the old one. null() has no payload at all, which is
 * why kind() and type() test the pointer first. The typed readers convert nothing: they return the
 * stored value when the kind matches and nullopt otherwise. Lists and records hold further
 * descriptors, and canonicalText() and operator== descend through them.
 */
#include "Platform/AppleEvents/AEDescriptor.h"

#include "Platform/AppleEvents/ObjectSpecifier.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <variant>

namespace Platform {

// kind decides which alternative value holds, and the readers rely on it: std::get throws when the
// two disagree. Enumerated and Type both store a FourCharCode, so the alternative alone does not
// tell them apart.
struct AEDescriptor::Payload {
    FourCharCode type;
    AEDescriptor::Kind kind;
    std::variant<std::monostate, QString, qint64, double, bool, QList<AEDescriptor>, AEDescriptor::Entries, FourCharCode, QUrl, QByteArray>
        value;
};

namespace {

// Escapes quotes, backslashes, newlines, carriage returns and tabs; other characters pass through
// as they are. The 8 characters of say "hi" become 12: two outer quotes and two backslashes are
// added.
QString quotedText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Writes the shortest digits that read back as the same double, and keeps a real distinguishable
// from an integer: 2 becomes "2.0", while 0.5 and 1e+300 already show it and stay as they are. NaN
// and the infinities are handled first, because they would otherwise get the ".0" too.
QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

AEDescriptor::AEDescriptor() = default;

AEDescriptor::AEDescriptor(std::shared_ptr<const Payload> payload) : d(std::move(payload)) { }

AEDescriptor AEDescriptor::null()
{
    return AEDescriptor();
}

AEDescriptor AEDescriptor::text(const QString &text)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeText, Kind::Text, text}));
}

AEDescriptor AEDescriptor::integer(qint64 value)
{
    // Only the type code depends on the size: 2147483647 is typeInteger and 2147483648 is
    // typeInteger64. Both have Kind::Integer and are stored as qint64, so toInteger() reads them
    // alike.
    const bool small = value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    return AEDescriptor(std::make_shared<const Payload>(Payload{small ? AE::typeInteger : AE::typeInteger64, Kind::Integer, value}));
}

AEDescriptor AEDescriptor::real(double value)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeReal, Kind::Real, value}));
}

AEDescriptor AEDescriptor::boolean(bool value)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeBoolean, Kind::Boolean, value}));
}

AEDescriptor AEDescriptor::list(const QList<AEDescriptor> &items)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeList, Kind::List, items}));
}

AEDescriptor AEDescriptor::textList(const QStringList &texts)
{
    QList<AEDescriptor> items;
    items.reserve(texts.size());
    for (const QString &t : texts)
        items.append(text(t));
    return list(items);
}

// Keys end up unique: a repeated key keeps its first position and takes its last value, so {a: 1,
// b: 2, a: 3} becomes {a: 3, b: 2}. withValue() relies on this to replace a value.
AEDescriptor AEDescriptor::record(const Entries &entries, FourCharCode type)
{
    Entries unique;
    unique.reserve(entries.size());
    for (const Entry &entry : entries) {
        auto it = std::find_if(unique.begin(), unique.end(), [&](const Entry &e) { return e.first == entry.first; });
        if (it != unique.end())
            it->second = entry.second;
        else
            unique.append(entry);
    }
    return AEDescriptor(std::make_shared<const Payload>(Payload{type, Kind::Record, unique}));
}

AEDescriptor AEDescriptor::enumerated(FourCharCode code)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeEnumerated, Kind::Enumerated, code}));
}

AEDescriptor AEDescriptor::typeCode(FourCharCode code)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeType, Kind::Type, code}));
}

AEDescriptor AEDescriptor::missingValue()
{
    return typeCode(AE::missingValue);
}

AEDescriptor AEDescriptor::fileURL(const QUrl &url)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{AE::typeFileURL, Kind::FileURL, url}));
}

// The caller's type code is kept beside the bytes, and two data descriptors with equal bytes but
// different codes compare unequal.
AEDescriptor AEDescriptor::data(FourCharCode type, const QByteArray &bytes)
{
    return AEDescriptor(std::make_shared<const Payload>(Payload{type, Kind::Data, bytes}));
}

AEDescriptor AEDescriptor::specifier(const ObjectSpecifier &specifier)
{
    return specifier.descriptor();
}

AEDescriptor::Kind AEDescriptor::kind() const
{
    return d ? d->kind : Kind::Null;
}
FourCharCode AEDescriptor::type() const
{
    return d ? d->type : AE::typeNull;
}

// The kind is tested too, because toCode() also answers for Enumerated; an enumerated value with
// the same code is not a missing value.
bool AEDescriptor::isMissingValue() const
{
    return kind() == Kind::Type && toCode() == AE::missingValue;
}

// The type code alone is not enough: the record must also be readable as an ObjectSpecifier.
bool AEDescriptor::isObjectSpecifier() const
{
    return kind() == Kind::Record && type() == AE::typeObjectSpecifier && toSpecifier().has_value();
}

std::optional<QString> AEDescriptor::toText() const
{
    if (kind() != Kind::Text)
        return std::nullopt;
    return std::get<QString>(d->value);
}

std::optional<qint64> AEDescriptor::toInteger() const
{
    if (kind() != Kind::Integer)
        return std::nullopt;
    return std::get<qint64>(d->value);
}

std::optional<double> AEDescriptor::toReal() const
{
    if (kind() != Kind::Real)
        return std::nullopt;
    return std::get<double>(d->value);
}

std::optional<bool> AEDescriptor::toBoolean() const
{
    if (kind() != Kind::Boolean)
        return std::nullopt;
    return std::get<bool>(d->value);
}

std::optional<QList<AEDescriptor>> AEDescriptor::toList() const
{
    if (kind() != Kind::List)
        return std::nullopt;
    return std::get<QList<AEDescriptor>>(d->value);
}

// All or nothing: {"a", 1} gives nullopt because of the integer, while an empty list gives an
// empty QStringList.
std::optional<QStringList> AEDescriptor::toTextList() const
{
    if (kind() != Kind::List)
        return std::nullopt;
    QStringList texts;
    for (const AEDescriptor &item : std::get<QList<AEDescriptor>>(d->value)) {
        const auto t = item.toText();
        if (!t)
            return std::nullopt;
        texts.append(*t);
    }
    return texts;
}

std::optional<AEDescriptor::Entries> AEDescriptor::toRecord() const
{
    if (kind() != Kind::Record)
        return std::nullopt;
    return std::get<Entries>(d->value);
}

std::optional<FourCharCode> AEDescriptor::toCode() const
{
    if (kind() != Kind::Enumerated && kind() != Kind::Type)
        return std::nullopt;
    return std::get<FourCharCode>(d->value);
}

std::optional<QUrl> AEDescriptor::toFileURL() const
{
    if (kind() != Kind::FileURL)
        return std::nullopt;
    return std::get<QUrl>(d->value);
}

std::optional<QByteArray> AEDescriptor::toData() const
{
    if (kind() != Kind::Data)
        return std::nullopt;
    return std::get<QByteArray>(d->value);
}

std::optional<ObjectSpecifier> AEDescriptor::toSpecifier() const
{
    return ObjectSpecifier::fromDescriptor(*this);
}

// Zero means either an empty list or record or a kind that has no items, so a text counts 0
// whatever its length.
int AEDescriptor::count() const
{
    if (kind() == Kind::List)
        return int(std::get<QList<AEDescriptor>>(d->value).size());
    if (kind() == Kind::Record)
        return int(std::get<Entries>(d->value).size());
    return 0;
}

std::optional<AEDescriptor> AEDescriptor::value(FourCharCode key) const
{
    if (kind() != Kind::Record)
        return std::nullopt;
    for (const Entry &entry : std::get<Entries>(d->value))
        if (entry.first == key)
            return entry.second;
    return std::nullopt;
}

// Appends the pair and lets record() merge it, so an existing key changes in place and a new one
// goes last. A record keeps its type code. Any other kind contributes nothing: an integer with a
// value added becomes a typeRecord holding just that pair.
AEDescriptor AEDescriptor::withValue(FourCharCode key, const AEDescriptor &value) const
{
    Entries entries = toRecord().value_or(Entries{});
    entries.append({key, value});
    return record(entries, kind() == Kind::Record ? type() : AE::typeRecord);
}

// Spells out the kind so that similar values read differently: a list of the text "2", the integer
// 2 and the real 2 gives {"2", 2, 2.0}.
QString AEDescriptor::canonicalText() const
{
    switch (kind()) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Text:
        return quotedText(std::get<QString>(d->value));
    case Kind::Integer:
        return QString::number(std::get<qint64>(d->value));
    case Kind::Real:
        return realText(std::get<double>(d->value));
    case Kind::Boolean:
        return std::get<bool>(d->value) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::List: {
        QStringList parts;
        for (const AEDescriptor &item : std::get<QList<AEDescriptor>>(d->value))
            parts.append(item.canonicalText());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Kind::Record: {
        // Tried before the plain form; a record that does not read as a specifier is printed entry
        // by entry below, in stored order.
        if (const auto specifier = toSpecifier())
            return specifier->canonicalText();
        QStringList parts;
        for (const Entry &entry : std::get<Entries>(d->value))
            parts.append(entry.first.quoted() + QStringLiteral(": ") + entry.second.canonicalText());
        const QString body = QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        // The type code is printed only when it differs from typeRecord, so a plain record is just
        // its braces.
        return type() == AE::typeRecord ? body : QStringLiteral("record ") + type().quoted() + QLatin1Char(' ') + body;
    }
    case Kind::Enumerated:
        return QStringLiteral("enum ") + std::get<FourCharCode>(d->value).quoted();
    case Kind::Type:
        // Has to come before the general form, which would print the bare type code instead.
        if (isMissingValue())
            return QStringLiteral("missing value");
        return QStringLiteral("type ") + std::get<FourCharCode>(d->value).quoted();
    case Kind::FileURL:
        return QStringLiteral("file ") + quotedText(std::get<QUrl>(d->value).toString());
    case Kind::Data:
        return QStringLiteral("data ") + type().quoted() + QLatin1Char(' ') + QString::fromLatin1(std::get<QByteArray>(d->value).toHex());
    }
    return {};
}

bool operator==(const AEDescriptor &a, const AEDescriptor &b)
{
    // Copies share a payload, so they are equal without a look at the contents. This also makes a
    // NaN real equal to its own copy, though not to a NaN made separately.
    if (a.d == b.d)
        return true;
    if (a.kind() != b.kind() || a.type() != b.type())
        return false;
    // Two null values match whatever their pointers are, and returning here keeps the line below
    // from dereferencing an absent payload.
    if (a.kind() == AEDescriptor::Kind::Null)
        return true;
    // Compares the held alternative first and then its contents, which calls this operator again
    // for the items of lists and records.
    return a.d->value == b.d->value;
}

} // namespace Platform
