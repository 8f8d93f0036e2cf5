#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace VantryDatabase {

QString PasteboardIDWrapper::readableType(Kind kind)
{
    switch (kind) {
    case Kind::Project:
        return QStringLiteral("application/x-info.norvaxel.vantry2.project-ids");
    case Kind::Filter:
        return QStringLiteral("application/x-info.norvaxel.vantry2.filter-ids");
    case Kind::AppActivity:
        return QStringLiteral("application/x-info.norvaxel.vantry2.app-activity-ids");
    case Kind::TaskActivity:
        return QStringLiteral("application/x-info.norvaxel.vantry2.task-activity-ids");
    }
    return {};
}

QString PasteboardIDWrapper::pasteboardSourceType()
{
    return QStringLiteral("application/x-info.norvaxel.vantry2.pasteboard-source");
}

void PasteboardIDWrapper::write(QMimeData &data, Kind kind, const std::vector<qint64> &identifiers)
{
    QJsonArray array;
    for (qint64 id : identifiers)
        array.append(QString::number(id));
    data.setData(readableType(kind), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<qint64> PasteboardIDWrapper::identifiers(Kind kind, const QMimeData &data)
{
    const QString type = readableType(kind);
    if (!data.hasFormat(type))
        return {};
    const QByteArray bytes = data.data(type);
    // Another program may put anything under our type; a large blob is not a list of ids.
    if (bytes.size() > 8 * 1024 * 1024)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return {};
    std::vector<qint64> result;
    for (const auto &value : document.array()) {
        bool ok = false;
        const qint64 id = value.toString().toLongLong(&ok);
        if (!ok)
            return {};
        result.push_back(id);
    }
    return result;
}

} // namespace VantryDatabase
