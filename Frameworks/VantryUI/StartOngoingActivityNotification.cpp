#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"

namespace VantryUI {

namespace {
const QString titleKey = QStringLiteral("title");
const QString projectIDKey = QStringLiteral("projectID");
const QString showEditorKey = QStringLiteral("showEditor");

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
} // namespace

QVariantMap StartOngoingActivityNotification::userInfo() const
{
    QVariantMap info{{showEditorKey, m_showEditor}};
    if (m_title)
        info.insert(titleKey, *m_title);
    if (m_projectID)
        info.insert(projectIDKey, *m_projectID);
    return info;
}

std::optional<StartOngoingActivityNotification> StartOngoingActivityNotification::fromUserInfo(const QVariantMap &userInfo)
{
    std::optional<QString> title;
    std::optional<qint64> projectID;
    bool showEditor = false;
    if (const auto it = userInfo.constFind(titleKey); it != userInfo.cend()) {
        if (it->typeId() != QMetaType::QString)
            return std::nullopt;
        title = it->toString();
    }
    if (const auto it = userInfo.constFind(projectIDKey); it != userInfo.cend()) {
        if (!isInteger(*it))
            return std::nullopt;
        bool ok = false;
        projectID = it->toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (const auto it = userInfo.constFind(showEditorKey); it != userInfo.cend()) {
        if (it->typeId() != QMetaType::Bool)
            return std::nullopt;
        showEditor = it->toBool();
    }
    return StartOngoingActivityNotification(std::move(title), projectID, showEditor);
}

} // namespace VantryUI
