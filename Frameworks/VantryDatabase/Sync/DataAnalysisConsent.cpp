#include "Frameworks/VantryDatabase/Sync/DataAnalysisConsent.h"

#include <QJsonDocument>

namespace VantryDatabase {

QJsonObject Vantry_UpdateDataAnalysisConsentRequest::toJson() const
{
    return QJsonObject{
        {QStringLiteral("clientIdentifier"), clientIdentifier},
        {QStringLiteral("isUpdate"), isUpdate},
        {QStringLiteral("dataAnalysisConsentText"), dataAnalysisConsentText},
        {QStringLiteral("aiApproval"), aiApproval},
    };
}

std::optional<Vantry_UpdateDataAnalysisConsentResponse> Vantry_UpdateDataAnalysisConsentResponse::fromJson(const QJsonObject &object)
{
    const QJsonValue consent = object.value(QStringLiteral("consentsToDataAnalysis"));
    const QJsonValue approval = object.value(QStringLiteral("aiApproval"));
    if (!consent.isBool() || !(approval.isUndefined() || approval.isDouble()))
        return std::nullopt;
    Vantry_UpdateDataAnalysisConsentResponse response;
    response.consentsToDataAnalysis = consent.toBool();
    response.aiApproval = approval.isDouble() ? approval.toInt() : int(Vantry_AIApproval::unspecified);
    QJsonObject rest = object;
    rest.remove(QStringLiteral("consentsToDataAnalysis"));
    rest.remove(QStringLiteral("aiApproval"));
    if (!rest.isEmpty())
        response.unknownFields = QJsonDocument(rest).toJson(QJsonDocument::Compact);
    return response;
}

} // namespace VantryDatabase
