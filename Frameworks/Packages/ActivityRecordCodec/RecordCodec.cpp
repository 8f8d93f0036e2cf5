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

} // namespace ActivityRecordCodec
