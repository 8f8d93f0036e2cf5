#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryUI/Reports/ReportDurationFormat.h"

#include <QString>
#include <optional>
#include <vector>

namespace VantryUI {

// What an export writes and how. The case order of ExportType is fixed: layouts act on the
// position (2 prints instead of writing a file).
struct ExportSettings {
    enum class ExportType : quint8 { xlsx, csv, print, html, json };
    using DurationFormat = ReportDurationFormat;

    ExportType exportType = ExportType::xlsx;
    DurationFormat durationFormat = DurationFormat::hoursMinutesSeconds;
    // Whether rows below the list's duration threshold are exported too.
    bool includeBelowDurationThresholdEntries = false;
    // Whether the export keeps the report's groups (else one row per activity).
    bool groupInExport = true;

    static const std::vector<ExportType> &allExportTypes();
    static QString caseName(ExportType type);
    static std::optional<ExportType> exportTypeFromCaseName(const QString &name);
    // The file name extension; nothing for printing.
    static std::optional<QString> fileExtension(ExportType type);
    static QString localizedTitle(ExportType type);

    bool operator==(const ExportSettings &) const = default;

    // The settings as a controller edits them; exportSettings() is the current value.
    class Builder {
    public:
        Builder() = default;
        explicit Builder(ExportSettings initial) : m_settings(initial) { }
        ExportSettings exportSettings() const { return m_settings.value(); }
        void setExportSettings(const ExportSettings &settings)
        {
            if (!(settings == m_settings.value()))
                m_settings.accept(settings);
        }
        const Rx::Observable<ExportSettings> &exportSettingsObservable() const { return m_settings.asObservable(); }

    private:
        Rx::BehaviorRelay<ExportSettings> m_settings{ExportSettings{}};
    };
};

} // namespace VantryUI
