/*
 * Turns a backend's raw snapshot into typed assertions or readable text, and hands out the
 * process-wide source. The typed path fetches the dictionaries from the backend and converts them
 * one by one; the text path walks the same dictionaries recursively, passing the depth down for
 * indentation. An installed source takes precedence over the Linux backend, which is built only
 * when first needed.
 */
#include "Platform/PowerManagement/PowerAssertionSource.h"

#include "Platform/PowerManagement/LinuxPowerAssertionSource.h"

#include <QRegularExpression>

#include <atomic>

namespace Platform {

namespace {

// Borrowed, never deleted here: an installed source must stay alive while it is installed and
// while a reference obtained from shared() is in use.
std::atomic<PowerAssertionSource *> g_installed{nullptr};

QString indentation(int depth)
{
    return QString(depth * 4, QLatin1Char(' '));
}

QString quotedIfNeeded(const QString &text)
{
    // The pattern wants at least one character, so empty text is printed as a pair of quotes.
    // audio-in stays bare, while Audio output is quoted for its space.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:/-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\t':
            quoted += QStringLiteral("\\t");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        default:
            // Remaining control characters become four hex digits, so 0x1f prints as \U001f.
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\U%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString describeAt(const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return quotedIfNeeded(value.toString());
    case QMetaType::QDateTime:
        // The offset is fixed text in the format and holds only because toUTC comes first.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits identify a double exactly, at the price of 0.1 printing as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        // Without this case the join below would leave a blank line between the brackets.
        if (items.isEmpty())
            return QStringLiteral("(\n") + indentation(depth) + QLatin1Char(')');
        QStringList lines;
        for (const QVariant &item : items)
            lines << indentation(depth + 1) + describeAt(item, depth + 1);
        // The opening bracket is not indented, as the caller has already begun the line; items and
        // the closing bracket are.
        return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indentation(depth) + QLatin1Char(')');
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        // QVariantMap iterates in key order, so equal dictionaries give equal text.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text += indentation(depth + 1) + quotedIfNeeded(it.key()) + QStringLiteral(" = ") + describeAt(it.value(), depth + 1)
                    + QStringLiteral(";\n");
        return text + indentation(depth) + QLatin1Char('}');
    }
    default:
        if (!value.isValid())
            return QStringLiteral("(nil)");
        // Integers end up here and stay unquoted, since digits and a minus sign fit the plain
        // pattern. A kind with no text conversion prints as empty quotes.
        return quotedIfNeeded(value.toString());
    }
}

} // namespace

std::optional<PowerAssertionsByProcess> PowerAssertionSource::copyAssertionsByProcess()
{
    const auto dictionaries = copyAssertionDictionariesByProcess();
    // Keeps "could not be read" apart from an empty map, which means no assertions.
    if (!dictionaries)
        return std::nullopt;
    return typed(*dictionaries);
}

PowerAssertionsByProcess PowerAssertionSource::typed(const AssertionDictionariesByProcess &dictionaries)
{
    PowerAssertionsByProcess result;
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QList<PowerAssertion> assertions;
        assertions.reserve(it->size());
        for (const QVariantMap &dictionary : *it)
            assertions.append(PowerAssertion::fromDictionary(it.key(), dictionary));
        // A process with an empty list keeps its entry.
        result.insert(it.key(), assertions);
    }
    return result;
}

QString PowerAssertionSource::describe(const AssertionDictionariesByProcess &dictionaries)
{
    QString text = QStringLiteral("{\n");
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QVariantList list;
        for (const QVariantMap &dictionary : *it)
            list.append(dictionary);
        // Depth 1, because the pid already sits one level inside the outer braces.
        text += indentation(1) + QString::number(it.key()) + QStringLiteral(" = ") + describeAt(list, 1) + QStringLiteral(";\n");
    }
    return text + QLatin1Char('}');
}

QString PowerAssertionSource::describeValue(const QVariant &value)
{
    return describeAt(value, 0);
}

PowerAssertionSource &PowerAssertionSource::shared()
{
    // Looked up on each call, so setShared acts on the next one.
    if (PowerAssertionSource *installed = g_installed.load())
        return *installed;
    static LinuxPowerAssertionSource backend;
    return backend;
}

void PowerAssertionSource::setShared(PowerAssertionSource *source)
{
    // Null brings back the built-in backend.
    g_installed.store(source);
}

} // namespace Platform
