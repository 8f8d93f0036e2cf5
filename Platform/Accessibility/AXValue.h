#pragma once

#include "Platform/Accessibility/AXElement.h"
#include "Platform/Accessibility/AXError.h"
#include "Platform/Accessibility/AXRange.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <variant>

namespace Platform {

// The value of an accessibility attribute, with its kind. Cheap to copy: lists are shared.
// An absent value (Kind::None) is what a request that gave nothing leaves behind.
class AXValue {
public:
    enum class Kind {
        None,
        String,
        Number,
        Boolean,
        Element,
        Array,
        Url,
        Point,
        Size,
        Rect,
        Range,
        // One entry of copyMultipleAttributeValues() that could not be read.
        Error,
    };

    AXValue() = default;
    AXValue(const QString &text) : m_data(text) { }
    AXValue(const char *text) : m_data(QString::fromUtf8(text)) { }
    AXValue(QLatin1String text) : m_data(QString(text)) { }
    AXValue(double number) : m_data(number) { }
    AXValue(int number) : m_data(double(number)) { }
    AXValue(qint64 number) : m_data(double(number)) { }
    AXValue(bool flag) : m_data(flag) { }
    AXValue(const AXElement &element) : m_data(element) { }
    AXValue(const QList<AXValue> &items) : m_data(std::make_shared<const QList<AXValue>>(items)) { }
    AXValue(const QUrl &url) : m_data(url) { }
    AXValue(const QPointF &point) : m_data(point) { }
    AXValue(const QSizeF &size) : m_data(size) { }
    AXValue(const QRectF &rect) : m_data(rect) { }
    AXValue(const AXRange &range) : m_data(range) { }

    static AXValue error(AXError error);
    static AXValue elements(const QList<AXElement> &elements);
    static AXValue strings(const QStringList &texts);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::None; }
    bool isString() const { return kind() == Kind::String; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isElement() const { return kind() == Kind::Element; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isUrl() const { return kind() == Kind::Url; }
    // Point, size, rect or range: the kinds that travel as one packed geometry value.
    bool isGeometry() const;
    bool isError() const { return kind() == Kind::Error; }

    // Each accessor answers the value when it is of that kind, else an empty value of the kind
    // (and *ok false). toNumber() also takes a boolean (1 or 0), as number attributes and flags
    // are the same kind of value to the applications.
    QString toString(bool *ok = nullptr) const;
    double toNumber(bool *ok = nullptr) const;
    bool toBool(bool *ok = nullptr) const;
    AXElement toElement(bool *ok = nullptr) const;
    const QList<AXValue> &toArray(bool *ok = nullptr) const;
    // The list when every entry is an element (an empty list counts), else an empty list.
    QList<AXElement> toElements(bool *ok = nullptr) const;
    QUrl toUrl(bool *ok = nullptr) const;
    QPointF toPoint(bool *ok = nullptr) const;
    QSizeF toSize(bool *ok = nullptr) const;
    QRectF toRect(bool *ok = nullptr) const;
    AXRange toRange(bool *ok = nullptr) const;
    AXError toError(bool *ok = nullptr) const;

    // A readable form of the value for logs and dumps: the text itself, a number without
    // needless decimals, true/false, the element's description, lists in parentheses, geometry
    // as "x=1 y=2" and so on, "(null)" for an absent value.
    QString description() const;

    static QString kindName(Kind kind);

    // Same kind and same contents; elements compare by identity, lists entry by entry.
    friend bool operator==(const AXValue &a, const AXValue &b);

private:
    using Array = std::shared_ptr<const QList<AXValue>>;
    std::variant<std::monostate, QString, double, bool, AXElement, Array, QUrl, QPointF, QSizeF, QRectF, AXRange, AXError> m_data;
};

} // namespace Platform
