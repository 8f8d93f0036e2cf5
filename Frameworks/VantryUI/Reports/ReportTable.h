#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace VantryUI {

// A report laid out for writing: a title, the date range text, column headers, rows of cells
// and a total. Every writer (CSV, JSON, HTML, XLSX, PDF) writes one of these, so all formats
// show the same thing.
struct ReportTable {
    struct Cell {
        QString text;                     // what every format shows
        std::optional<qint64> durationMs; // set for duration cells: spreadsheets get a number
    };
    struct Column {
        QString key;   // a stable identifier ("duration", "project", ...), used by JSON
        QString title; // the header text
        bool isDuration = false;
    };
    struct Row {
        int level = 0; // nesting depth in a grouped tree; 0 in flat reports
        std::vector<Cell> cells;
    };

    QString title;
    QString dateRangeText;
    QString durationFormatName; // the case name, for JSON
    std::vector<Column> columns;
    std::vector<Row> rows;
    qint64 totalDurationMs = 0;
    QString totalDurationText;
};

} // namespace VantryUI
