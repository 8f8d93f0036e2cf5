#pragma once

#include "Frameworks/Packages/ActivityRecordCodec/AutomationConsentState.h"
#include "Frameworks/Packages/ActivityRecordCodec/RecordFields.h"

#include <QString>
#include <QVariantMap>

namespace ActivityRecordCodec {

// The wire form of an activity-details record: a dictionary whose "class" entry names the record
// class and whose other entries are the coding keys below. Decoding never fails: a missing or
// wrong-typed value falls back to absent, false or 0, an empty text is absent, a list holding
// anything but texts is absent, and a consent state outside 0…6 is 0.
class RecordCodec {
public:
    RecordCodec() = delete;

    static inline const QString recordClassName = QStringLiteral("VQActivityDetails");
    static inline const QString classKey = QStringLiteral("class");
    static inline const QString documentPathKey = QStringLiteral("documentPath");
    static inline const QString documentTitleKey = QStringLiteral("documentTitle");
    static inline const QString windowTitleKey = QStringLiteral("windowTitle");
    static inline const QString pathComponentsKey = QStringLiteral("pathComponents");
    static inline const QString isPrivateActivityKey = QStringLiteral("privateActivity");
    static inline const QString automationConsentStateKey = QStringLiteral("automationConsentState");
    static inline const QString noInfoExtractorFoundKey = QStringLiteral("noInfoExtractorFound");

    static constexpr qint64 maximumConsentState = qint64(AutomationConsentState::pending);

    static QVariantMap encode(const RecordFields &fields);
    static RecordFields decode(const QVariantMap &record);
    // Whether the record names the details class.
    static bool isRecordOfClass(const QVariantMap &record);

    // The fields as the logs show them, absent texts as "(nil)".
    static QString describe(const RecordFields &fields);
    // Equal field by field, texts compared by canonical equivalence (a precomposed and a
    // decomposed accent are the same title).
    static bool equivalent(const RecordFields &a, const RecordFields &b);
};

} // namespace ActivityRecordCodec
