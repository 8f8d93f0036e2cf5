#include "Platform/Accessibility/AXValue.h"

#include <cmath>

namespace Platform {

namespace {

template <typename T>
T valueOf(const auto &data, bool *ok)
{
    if (const T *value = std::get_if<T>(&data)) {
        if (ok)
            *ok = true;
        return *value;
    }
    if (ok)
        *ok = false;
    return T();
}

QString numberText(double number)
{
    // Integral values (counts, indexes, flags) print without a decimal part.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 15);
}

} // namespace

AXValue AXValue::error(AXError error)
{
    AXValue value;
    value.m_data = error;
    return value;
}

AXValue AXValue::elements(const QList<AXElement> &elements)
{
    QList<AXValue> items;
    items.reserve(elements.size());
    for (const AXElement &element : elements)
        items.append(AXValue(element));
    return AXValue(items);
}

AXValue AXValue::strings(const QStringList &texts)
{
    QList<AXValue> items;
    items.reserve(texts.size());
    for (const QString &text : texts)
        items.append(AXValue(text));
    return AXValue(items);
}

bool AXValue::isGeometry() const
{
    const Kind k = kind();
    return k == Kind::Point || k == Kind::Size || k == Kind::Rect || k == Kind::Range;
}

QString AXValue::toString(bool *ok) const
{
    return valueOf<QString>(m_data, ok);
}

double AXValue::toNumber(bool *ok) const
{
    if (const bool *flag = std::get_if<bool>(&m_data)) {
        if (ok)
            *ok = true;
        return *flag ? 1.0 : 0.0;
    }
    return valueOf<double>(m_data, ok);
}

bool AXValue::toBool(bool *ok) const
{
    return valueOf<bool>(m_data, ok);
}
AXElement AXValue::toElement(bool *ok) const
{
    return valueOf<AXElement>(m_data, ok);
}

const QList<AXValue> &AXValue::toArray(bool *ok) const
{
    static const QList<AXValue> empty;
    const Array *array = std::get_if<Array>(&m_data);
    if (ok)
        *ok = array != nullptr;
    return array ? **array : empty;
}

QList<AXElement> AXValue::toElements(bool *ok) const
{
    const Array *array = std::get_if<Array>(&m_data);
    QList<AXElement> result;
    if (array) {
        result.reserve((*array)->size());
        for (const AXValue &item : **array) {
            const AXElement *element = std::get_if<AXElement>(&item.m_data);
            if (!element) {
                if (ok)
                    *ok = false;
                return {};
            }
            result.append(*element);
        }
    }
    if (ok)
        *ok = array != nullptr;
    return result;
}

QUrl AXValue::toUrl(bool *ok) const
{
    return valueOf<QUrl>(m_data, ok);
}
QPointF AXValue::toPoint(bool *ok) const
{
    return valueOf<QPointF>(m_data, ok);
}
QSizeF AXValue::toSize(bool *ok) const
{
    return valueOf<QSizeF>(m_data, ok);
}
QRectF AXValue::toRect(bool *ok) const
{
    return valueOf<QRectF>(m_data, ok);
}
AXRange AXValue::toRange(bool *ok) const
{
    return valueOf<AXRange>(m_data, ok);
}

AXError AXValue::toError(bool *ok) const
{
    const AXError *error = std::get_if<AXError>(&m_data);
    if (ok)
        *ok = error != nullptr;
    return error ? *error : AXError::Success;
}

QString AXValue::description() const
{
    switch (kind()) {
    case Kind::None:
        return QStringLiteral("(null)");
    case Kind::String:
        return std::get<QString>(m_data);
    case Kind::Number:
        return numberText(std::get<double>(m_data));
    case Kind::Boolean:
        return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Element:
        return std::get<AXElement>(m_data).debugDescription();
    case Kind::Array: {
        QStringList parts;
        for (const AXValue &item : toArray())
            parts.append(item.description());
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case Kind::Url:
        return std::get<QUrl>(m_data).toString();
    case Kind::Point: {
        const QPointF p = std::get<QPointF>(m_data);
        return QStringLiteral("x=") + numberText(p.x()) + QStringLiteral(" y=") + numberText(p.y());
    }
    case Kind::Size: {
        const QSizeF s = std::get<QSizeF>(m_data);
        return QStringLiteral("w=") + numberText(s.width()) + QStringLiteral(" h=") + numberText(s.height());
    }
    case Kind::Rect: {
        const QRectF r = std::get<QRectF>(m_data);
        return QStringLiteral("x=") + numberText(r.x()) + QStringLiteral(" y=") + numberText(r.y()) + QStringLiteral(" w=")
               + numberText(r.width()) + QStringLiteral(" h=") + numberText(r.height());
    }
    case Kind::Range: {
        const AXRange r = std::get<AXRange>(m_data);
        return QStringLiteral("pos=") + QString::number(r.location) + QStringLiteral(" len=") + QString::number(r.length);
    }
    case Kind::Error:
        return QStringLiteral("<error ") + axErrorName(std::get<AXError>(m_data)) + QLatin1Char('>');
    }
    return {};
}

QString AXValue::kindName(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return QStringLiteral("none");
    case Kind::String:
        return QStringLiteral("string");
    case Kind::Number:
        return QStringLiteral("number");
    case Kind::Boolean:
        return QStringLiteral("boolean");
    case Kind::Element:
        return QStringLiteral("element");
    case Kind::Array:
        return QStringLiteral("array");
    case Kind::Url:
        return QStringLiteral("url");
    case Kind::Point:
        return QStringLiteral("point");
    case Kind::Size:
        return QStringLiteral("size");
    case Kind::Rect:
        return QStringLiteral("rect");
    case Kind::Range:
        return QStringLiteral("range");
    case Kind::Error:
        return QStringLiteral("error");
    }
    return {};
}

bool operator==(const AXValue &a, const AXValue &b)
{
    if (a.m_data.index() != b.m_data.index())
        return false;
    if (a.kind() == AXValue::Kind::Array) {
        const auto &left = std::get<AXValue::Array>(a.m_data);
        const auto &right = std::get<AXValue::Array>(b.m_data);
        return left == right || *left == *right;
    }
    return a.m_data == b.m_data;
}

} // namespace Platform
