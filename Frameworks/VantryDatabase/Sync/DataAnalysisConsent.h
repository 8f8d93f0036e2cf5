#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace VantryDatabase {

// Whether the user allows AI-generated summaries. Values the service sends that have no name
// here are kept as they are: approved means exactly 2.
enum class Vantry_AIApproval : int { unspecified = 0, denied = 1, approved = 2 };

// Read (isUpdate false, every other field empty) or change the two consents kept by the account
// service.
struct Vantry_UpdateDataAnalysisConsentRequest {
    QString clientIdentifier;
    bool isUpdate = false;
    // The consent as the user saw it: the checkbox's title when given, empty when withdrawn.
    QString dataAnalysisConsentText;
    int aiApproval = int(Vantry_AIApproval::unspecified);
    QByteArray unknownFields;

    QJsonObject toJson() const;
    friend bool operator==(const Vantry_UpdateDataAnalysisConsentRequest &, const Vantry_UpdateDataAnalysisConsentRequest &) = default;
};

struct Vantry_UpdateDataAnalysisConsentResponse {
    bool consentsToDataAnalysis = false;
    int aiApproval = int(Vantry_AIApproval::unspecified);
    QByteArray unknownFields;

    bool isAIApproved() const { return aiApproval == int(Vantry_AIApproval::approved); }
    // None when a field has the wrong type or the consent is missing.
    static std::optional<Vantry_UpdateDataAnalysisConsentResponse> fromJson(const QJsonObject &object);
};

} // namespace VantryDatabase
