#include "Frameworks/Packages/ActivityRecordCodec/RecordCodec.h"

#include <QVariantList>

namespace ActivityRecordCodec {

namespace {

std::optional<QString> decodeText(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QStringList> decodeTexts(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    switch (value.metaType().id()) {
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QVariantList: {
        QStringList texts;
        for (const QVariant &item : value.toList()) {
            if (item.metaType().id() != QMetaType::QString)
                return std::nullopt;
            texts.append(item.toString());
        }
        return texts;
    }
    default:
        return std::nullopt;
    }
}

bool decodeBoolean(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

qint64 decodeConsent(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    qint64 number = 0;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Long:
        number = value.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong unsignedNumber = value.toULongLong();
        number = unsignedNumber > qulonglong(RecordCodec::maximumConsentState) ? -1 : qint64(unsignedNumber);
        break;
    }
    default:
        return 0;
    }
    return number < 0 || number > RecordCodec::maximumConsentState ? 0 : number;
}

} // namespace

QVariantMap RecordCodec::encode(const RecordFields &fields)
{
    QVariantMap record;
    record.insert(classKey, recordClassName);
    if (fields.documentPath)
        record.insert(documentPathKey, *fields.documentPath);
    if (fields.documentTitle)
        record.insert(documentTitleKey, *fields.documentTitle);
    if (fields.windowTitle)
        record.insert(windowTitleKey, *fields.windowTitle);
    if (fields.pathComponents)
        record.insert(pathComponentsKey, *fields.pathComponents);
    record.insert(isPrivateActivityKey, fields.isPrivateActivity);
    record.insert(automationConsentStateKey, qint64(fields.automationConsentState));
    record.insert(noInfoExtractorFoundKey, fields.noInfoExtractorFound);
    return record;
}

RecordFields RecordCodec::decode(const QVariantMap &record)
{
    RecordFields fields;
    fields.documentPath = decodeText(record, documentPathKey);
    fields.documentTitle = decodeText(record, documentTitleKey);
    fields.windowTitle = decodeText(record, windowTitleKey);
    fields.pathComponents = decodeTexts(record, pathComponentsKey);
    fields.isPrivateActivity = decodeBoolean(record, isPrivateActivityKey);
    fields.automationConsentState = decodeConsent(record, automationConsentStateKey);
    fields.noInfoExtractorFound = decodeBoolean(record, noInfoExtractorFoundKey);
    return fields;
}

bool RecordCodec::isRecordOfClass(const QVariantMap &record)
{
    const QVariant name = record.value(classKey);
    return name.metaType().id() == QMetaType::QString && name.toString() == recordClassName;
}

namespace {

QString orNil(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("(nil)");
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool canonicallyEqual(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || canonicallyEqual(*a, *b);
}

} // namespace

QString RecordCodec::describe(const RecordFields &fields)
{
    QString components = QStringLiteral("(nil)");
    if (fields.pathComponents) {
        QStringList quoted;
        quoted.reserve(fields.pathComponents->size());
        for (const QString &component : *fields.pathComponents)
            quoted.append(u'"' + component + u'"');
        components = u'[' + quoted.join(QStringLiteral(", ")) + u']';
    }
    QString text = QStringLiteral("pathComponents: ") + components + QStringLiteral("\ndocumentPath: ") + orNil(fields.documentPath)
                   + QStringLiteral("\ndocumentTitle: ") + orNil(fields.documentTitle) + QStringLiteral("\nwindowTitle: ")
                   + orNil(fields.windowTitle) + QStringLiteral("\nprivate: ")
                   + (fields.isPrivateActivity ? QStringLiteral("true") : QStringLiteral("false"))
                   + QStringLiteral(" automationConsentState: ") + QString::number(fields.automationConsentState);
    if (fields.noInfoExtractorFound)
        text += QStringLiteral(" noInfoExtractorFound");
    return text;
}

bool RecordCodec::equivalent(const RecordFields &a, const RecordFields &b)
{
    if (a.pathComponents.has_value() != b.pathComponents.has_value())
        return false;
    if (a.pathComponents) {
        if (a.pathComponents->size() != b.pathComponents->size())
            return false;
        for (qsizetype i = 0; i < a.pathComponents->size(); ++i) {
            if (!canonicallyEqual(a.pathComponents->at(i), b.pathComponents->at(i)))
                return false;
        }
    }
    return canonicallyEqual(a.documentPath, b.documentPath) && canonicallyEqual(a.documentTitle, b.documentTitle)
           && canonicallyEqual(a.windowTitle, b.windowTitle) && a.isPrivateActivity == b.isPrivateActivity
           && a.automationConsentState == b.automationConsentState && a.noInfoExtractorFound == b.noInfoExtractorFound;
}

} // namespace ActivityRecordCodec
