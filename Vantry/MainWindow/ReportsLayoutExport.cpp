// The Reports layout's export to files and its printing.
#include "Vantry/MainWindow/ReportsLayout.h"

#include "Vantry/ActivityLists/MultiColumnActivityListController.h"
#include "Vantry/MainWindow/ReportCoordinator.h"

#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/Reports/ExportSettingsController.h"
#include "Frameworks/VantryUI/Reports/ProjectDescription.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGroupingWithContext.h"
#include "Frameworks/VantryUI/Reports/ReportSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportTableWriter.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::ReportMode;
using VantryUI::ExportSettings;

namespace {

// One chooser serves every ReportsLayout in the process and starts out empty. While it is empty,
// chooseSaveLocation opens its own file dialog.
ReportsLayout::SaveLocationChooser &saveLocationChooser()
{
    static ReportsLayout::SaveLocationChooser chooser;
    return chooser;
}

// The same arrangement for runPrint: a runner that is set takes the place of the print dialog.
ReportsLayout::PrintDialogRunner &printDialogRunner()
{
    static ReportsLayout::PrintDialogRunner runner;
    return runner;
}

void logAlways(const QString &name, const QVariantMap &attributes)
{
    AnalyticsWrapper::logEvent(name, attributes, AnalyticsWrapper::SamplingFrequency::always);
}

// Gives a flag as text, where other attributes of the same maps, such as the one for each option,
// hold a boolean variant.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Replaces the chooser for all layouts until the next call. An empty function brings the file
// dialog back.
void ReportsLayout::setSaveLocationChooserForTesting(SaveLocationChooser chooser)
{
    saveLocationChooser() = std::move(chooser);
}

void ReportsLayout::setPrintDialogRunnerForTesting(PrintDialogRunner runner)
{
    printDialogRunner() = std::move(runner);
}

// Turns the selected entries into description elements, in their order, and lets describeProjects
// word them. When that gives no value, the localized "Report" is used. The result names the
// proposed file, the print job and the title passed to the writers.
QString ReportsLayout::reportTitle() const
{
    std::vector<VantryUI::ProjectDescriptionElement> elements;
    for (const VantryUI::GroupingListElement &element : m_selectedProjects.value()) {
        using Kind = VantryUI::ProjectDescriptionElement::Kind;
        switch (element.kind()) {
        // Only projects carry their wrapper along; filters and synthetic entries are described by
        // title alone.
        case VantryUI::GroupingListElement::Kind::project:
            elements.push_back({Kind::project, element.title(), element.projectWrapper()});
            break;
        case VantryUI::GroupingListElement::Kind::filter:
            elements.push_back({Kind::filter, element.title(), nullptr});
            break;
        case VantryUI::GroupingListElement::Kind::synthetic:
            elements.push_back({Kind::synthetic, element.title(), nullptr});
            break;
        }
    }
    return VantryUI::describeProjects(elements, false).value_or(VTR("Report", "Layout: Reports: Title for the Reports section."));
}

// Finds the window that dialogs attach to. It can be null, so the export methods check it before
// they begin and runPrint checks it again.
QWidget *ReportsLayout::sheetWindow() const
{
    if (m_settingsStackController->isViewLoaded()) {
        QWidget *view = m_settingsStackController->view();
        QWidget *window = view->window();
        // A view that is not yet placed in a window is its own window() in Qt. It is passed over
        // in favour of the active window.
        if (window && window != view)
            return window;
    }
    return QApplication::activeWindow();
}

// Must be called inside a catch block, since std::current_exception is null elsewhere. Callers
// pass their own __LINE__, so the reported line is that of the catch.
void ReportsLayout::presentCurrentError(int line)
{
    VantryDatabase::ErrorLogger::sharedInstance().presentErrorOnMainThread(
        VantryDatabase::DatabaseError::fromCurrentException(std::current_exception()), false, QStringLiteral("ReportsLayoutExport.cpp"),
        line);
}

// Flattens the settings into a map for analytics. The task and app parts are added only when that
// kind of activity is included, so a missing key means that the kind was left out, not that the
// option was off.
QVariantMap ReportsLayout::reportSettingsAttributes(const VantryUI::ReportSettings &settings, int applicationHourShift)
{
    using VantryUI::ReportSettings;
    QVariantMap attributes;
    attributes.insert(QStringLiteral("title"), settings.reportTitle.value_or(QStringLiteral("(nil)")));
    // Two groupings named a and b become "[a, b]", and no groupings become "[]".
    QStringList groupings;
    for (ReportSettings::Grouping grouping : settings.groupings)
        groupings << ReportSettings::caseName(grouping);
    attributes.insert(QStringLiteral("groupings"),
                      QString(QStringLiteral("[") + groupings.join(QStringLiteral(", ")) + QStringLiteral("]")));
    attributes.insert(QStringLiteral("taskActivitiesIncluded"), settings.includesTaskActivities);
    attributes.insert(QStringLiteral("appActivitiesIncluded"), settings.includesAppActivities);
    attributes.insert(QStringLiteral("willDoubleCountAppActivitiesThatArePartOfATaskActivity"),
                      boolText(settings.willDoubleCountAppActivitiesThatArePartOfATaskActivity()));
    // Keeps both the report's own shift and the one in force. With no own shift and an application
    // shift of 4 this gives "(nil)" and 4. An own shift of 0 counts as set and gives "0" and 0.
    attributes.insert(QStringLiteral("hourShift"), settings.hourShift ? QString::number(*settings.hourShift) : QStringLiteral("(nil)"));
    attributes.insert(QStringLiteral("effectiveHourShift"), settings.hourShift.value_or(applicationHourShift));
    if (settings.includesTaskActivities) {
        attributes.insert(QStringLiteral("taskActivityProperties"), settings.taskActivityProperties);
        attributes.insert(QStringLiteral("alsoGroupByTaskActivityTitle"), settings.alsoGroupByTaskActivityTitle);
        // Adds one flag for each option beside the raw mask. In a mask of 5, an option worth 1 or
        // 4 would give true and one worth 2 false. An option without a name gets the bare prefix
        // as its key, which a second nameless one would overwrite.
        for (ReportSettings::TaskActivityProperties::Option option : ReportSettings::TaskActivityProperties::all())
            attributes.insert(QStringLiteral("taskActivityProperties_")
                                  + ReportSettings::TaskActivityProperties::caseName(option).value_or(QString()),
                              bool(settings.taskActivityProperties & option));
    }
    if (settings.includesAppActivities) {
        attributes.insert(QStringLiteral("appActivityProperties"), settings.appActivityProperties);
        attributes.insert(QStringLiteral("alsoGroupByApplication"), settings.alsoGroupByApplication);
        attributes.insert(QStringLiteral("includeAppActivitiesThatArePartOfATaskActivity"),
                          settings.includeAppActivitiesThatArePartOfATaskActivity);
        for (ReportSettings::AppActivityProperties::Option option : ReportSettings::AppActivityProperties::all())
            attributes.insert(QStringLiteral("appActivityProperties_")
                                  + ReportSettings::AppActivityProperties::caseName(option).value_or(QString()),
                              bool(settings.appActivityProperties & option));
    }
    return attributes;
}

// The mode picks the data: legacy exports the hierarchical tree, and any other mode exports the
// multi-column list. The press is logged first, so it counts even if the chosen method then finds
// nothing to export.
void ReportsLayout::exportButtonPressed(VantryUI::ExportSettingsController &)
{
    logAlways(QStringLiteral("ReportsLayout.exportButtonPressed"),
              {{QStringLiteral("reportMode"), VantryLegacy::caseName(m_reportMode.value())}});
    if (m_reportMode.value() == ReportMode::legacy)
        exportAdvancedReport();
    else
        exportMultiColumnReport();
}

// Logs the same attributes under two names, one general and one for the export type. The prefix
// ReportsLayout.Export gives ReportsLayout.Export.ExportSettings, then the same name with the type
// between its last two parts.
void ReportsLayout::logExportSettings(const ExportSettings &settings, const QString &eventPrefix) const
{
    const QVariantMap attributes{
        {QStringLiteral("exportType"), ExportSettings::caseName(settings.exportType)},
        {QStringLiteral("durationFormat"), VantryUI::caseName(settings.durationFormat)},
        {QStringLiteral("includeBelowDurationThresholdEntries"), settings.includeBelowDurationThresholdEntries},
        {QStringLiteral("groupInExport"), boolText(settings.groupInExport)},
    };
    logAlways(eventPrefix + QStringLiteral(".ExportSettings"), attributes);
    logAlways(eventPrefix + QLatin1Char('.') + ExportSettings::caseName(settings.exportType) + QStringLiteral(".ExportSettings"),
              attributes);
}

// Checks and logs, then either prints or asks for a path and writes the file in the callback.
// Without a tree, a root or a window it returns before logging or asking anything.
void ReportsLayout::exportAdvancedReport()
{
    if (!m_hierarchicalHolder)
        return;
    const auto tree = m_hierarchicalHolder->tree().value();
    const VantryUI::ActivityListHierarchyNode::Pointer root = m_hierarchicalHolder->root();
    if (!tree || !root || !sheetWindow())
        return;
    const ExportSettings settings = m_exportSettingsController->exportSettingsBuilder().exportSettings();
    logExportSettings(settings, QStringLiteral("ReportsLayout.Export"));
    // The grouping mode need not be report settings. The cast then gives null and these two events
    // are left out.
    if (const auto reportSettings = std::dynamic_pointer_cast<const VantryUI::ReportSettings>(tree->groupingMode)) {
        const QVariantMap attributes = reportSettingsAttributes(*reportSettings,
                                                                VantryLegacy::MainAppPreferences::sharedInstance().hourShift());
        logAlways(QStringLiteral("ReportsLayout.Export.ReportSettings"), attributes);
        logAlways(QStringLiteral("ReportsLayout.Export.") + ExportSettings::caseName(settings.exportType)
                      + QStringLiteral(".ReportSettings"),
                  attributes);
    }
    const QString title = reportTitle();
    const auto extension = ExportSettings::fileExtension(settings.exportType);
    // A type without a file extension goes to the printer, so no path is asked for.
    if (!extension) {
        printAdvancedReport(title);
        return;
    }
    // The callback may run long after this method has returned. The weak pointer turns null if the
    // layout is destroyed before then.
    QPointer<ReportsLayout> weak(this);
    chooseSaveLocation(title, *extension, [weak, root, title](const QString &path) {
        if (!weak || !weak->m_hierarchicalHolder)
            return;
        // The tree, its grouping mode, the export settings and the date range are read again once
        // the path is known. The root and the title stay those of the button press.
        const auto currentTree = weak->m_hierarchicalHolder->tree().value();
        const auto reportSettings = currentTree ? std::dynamic_pointer_cast<const VantryUI::ReportSettings>(currentTree->groupingMode)
                                                : nullptr;
        if (!reportSettings)
            return;
        // Qt does not support exceptions that leave a slot and pass through its event loop, so a
        // failed write is caught here and shown as an error.
        try {
            reportSettings->writeExport(weak->m_exportSettingsController->exportSettingsBuilder().exportSettings(), path, *root,
                                        weak->m_presentedDateRange.value(), title, VantryUI::ReportContext(currentTree->projects));
        } catch (...) {
            presentCurrentError(__LINE__);
        }
    });
}

// The multi-column counterpart of exportAdvancedReport. The list must have a context, because the
// context does the writing and supplies the logged grouping.
void ReportsLayout::exportMultiColumnReport()
{
    const auto list = m_reportCoordinator->activityHolder()->activityListValue();
    if (!list || !list->context || !sheetWindow())
        return;
    const ExportSettings settings = m_exportSettingsController->exportSettingsBuilder().exportSettings();
    const QString prefix = QStringLiteral("ReportsLayout.MultiColumnExport");
    logExportSettings(settings, prefix);
    const QVariantMap attributes = list->context->grouping().attributesForAnalyticsEvents();
    logAlways(prefix + QStringLiteral(".ReportSettings"), attributes);
    logAlways(prefix + QLatin1Char('.') + ExportSettings::caseName(settings.exportType) + QStringLiteral(".ReportSettings"), attributes);
    const QString title = reportTitle();
    // Rows and context are copied, so the callback below writes the list as it was at the button
    // press, even if the holder has a new one by then. Only the date range is read at the time of
    // writing.
    const std::vector<VantryUI::ReportRow> items = list->reportRows();
    const VantryUI::ReportColumnGroupingWithContext context = *list->context;
    const auto extension = ExportSettings::fileExtension(settings.exportType);
    if (!extension) {
        // Printed from the report's page, whatever was chosen.
        QByteArray html;
        // Writing through the buffer fills html in memory. The buffer points to html, which is
        // declared before it and so outlives it.
        QBuffer buffer(&html);
        buffer.open(QIODevice::WriteOnly);
        try {
            context.writeExport(ExportSettings::ExportType::html, settings.durationFormat, &buffer, items, m_presentedDateRange.value(),
                                title);
        } catch (...) {
            presentCurrentError(__LINE__);
            return;
        }
        if (html.isEmpty())
            return;
        runPrint(html, title);
        return;
    }
    QPointer<ReportsLayout> weak(this);
    // The settings are captured by value, so the format written is the one whose extension the
    // proposed name was given.
    chooseSaveLocation(title, *extension, [weak, settings, items, context, title](const QString &path) {
        if (!weak)
            return;
        try {
            context.writeExport(settings.exportType, settings.durationFormat, path, items, weak->m_presentedDateRange.value(), title);
        } catch (...) {
            presentCurrentError(__LINE__);
        }
    });
}

// With the dialog, write runs after this method has returned, and not at all if the user cancels,
// so it must hold whatever it needs. The extension is passed without its dot, which is added here.
void ReportsLayout::chooseSaveLocation(const QString &title, const QString &extension, std::function<void(const QString &path)> write)
{
    // The title comes from project names: made safe to be a file name.
    const QString proposed = VantryUI::safeFileName(title) + QLatin1Char('.') + extension;
    QWidget *window = sheetWindow();
    // A chooser can answer with no value or with an empty path; neither leads to a write.
    const auto done = [write](std::optional<QString> path) {
        if (path && !path->isEmpty())
            write(*path);
    };
    if (saveLocationChooser()) {
        saveLocationChooser()(window, proposed, done);
        return;
    }
    auto *dialog = new QFileDialog(window, VTR("Export Report", "Layout: Reports: Title of the save dialog of an export."));
    dialog->setObjectName(QStringLiteral("exportSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Qt appends this when the typed name has no suffix of its own.
    dialog->setDefaultSuffix(extension);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The platform may name no Documents folder, or one that does not exist; the home folder
    // stands in for both.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    dialog->setDirectory(folder);
    dialog->selectFile(proposed);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is also the context object of the connection, so the handler goes when the dialog
    // does.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            done(dialog->selectedFiles().constFirst());
    });
    dialog->open();
}

// Renders the tree to a page and hands it to runPrint. The tree is read afresh from the holder,
// and without its root or report settings nothing is printed.
void ReportsLayout::printAdvancedReport(const QString &title)
{
    const auto tree = m_hierarchicalHolder ? m_hierarchicalHolder->tree().value() : std::nullopt;
    const auto reportSettings = tree ? std::dynamic_pointer_cast<const VantryUI::ReportSettings>(tree->groupingMode) : nullptr;
    if (!tree || !tree->root || !reportSettings)
        return;
    std::optional<QByteArray> html;
    try {
        html = reportSettings->getHTMLData(m_exportSettingsController->exportSettingsBuilder().exportSettings(), *tree->root,
                                           m_presentedDateRange.value(), title, VantryUI::ReportContext(tree->projects));
    } catch (...) {
        presentCurrentError(__LINE__);
        return;
    }
    // No value without an exception means that there is no page, so no dialog opens.
    if (!html)
        return;
    // Must come before runPrint, which prefers this title to the one it is passed. printDidRun
    // clears it again.
    m_reportTitleForPrinting = title;
    runPrint(*html, title);
}

// Sets up a printer and opens the dialog; the printing itself waits for done, which the dialog or
// the runner calls with the user's answer.
void ReportsLayout::runPrint(const QByteArray &html, const QString &pageTitle)
{
    QWidget *window = sheetWindow();
    if (!window) {
        // Ending through printDidRun also clears a title stored by printAdvancedReport, which the
        // next print would otherwise take as its own.
        AnalyticsWrapper::logEvent(QStringLiteral("ReportsLayout.runPrintOperation.noWindowAvailable"), {}, false);
        printDidRun(false);
        return;
    }
    // A print already under way keeps its dialog; this one replaces it when it ends.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // 30 points are 30/72 inch, about 10.6 mm, on each side.
    printer->setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Point);
    const QString jobTitle = m_reportTitleForPrinting.value_or(pageTitle);
    printer->setDocName(jobTitle);
    // The member marks the print that is current; done compares it with its own printer.
    m_printer = printer;
    QPointer<ReportsLayout> weak(this);
    // Holding a share of the printer keeps it alive for the dialog, which has only a raw pointer,
    // after printDidRun has dropped the member's share.
    const auto done = [weak, printer, html, jobTitle](bool accepted) {
        // If a second print has replaced m_printer, the first one ends here without printing or
        // touching the second's state. A repeated call ends here too, because m_printer is then
        // empty.
        if (!weak || weak->m_printer != printer)
            return;
        if (accepted) {
            try {
                VantryUI::ReportTableWriter::print(html, jobTitle, *printer);
            } catch (...) {
                presentCurrentError(__LINE__);
            }
        }
        // Reached after a cancelled or failed print as well, so the state is cleared in those
        // cases too.
        weak->printDidRun(accepted);
    };
    if (printDialogRunner()) {
        printDialogRunner()(window, *printer, done);
        return;
    }
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setObjectName(QStringLiteral("reportPrintDialog"));
    dialog->setWindowTitle(VTR("Print Report", "Layout: Reports: Title of the print dialog."));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) { done(result == QDialog::Accepted); });
    dialog->open();
}

// The outcome makes no difference: accepted, cancelled and failed prints clear the same state.
void ReportsLayout::printDidRun(bool)
{
    m_printer.reset();
    // The stored title belongs to the print that just ended; the next print titles itself.
    m_reportTitleForPrinting.reset();
}
