#pragma once

#include <QFlags>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <optional>

namespace VantryLegacy {

// How a compiled expression is applied to a text. Anchored makes a match count only when it
// starts at the beginning of the text (the expression's own anchors still apply as written).
enum class MatchingOption {
    None = 0x0,
    Anchored = 0x1,
};
Q_DECLARE_FLAGS(MatchingOptions, MatchingOption)

// Whether the expression finds a match anywhere in text. An expression that failed to compile
// (or an absent one) matches nothing.
bool matches(const QString &text, const QRegularExpression &expression, MatchingOptions options = {});
bool matches(const QString &text, const std::optional<QRegularExpression> &expression, MatchingOptions options = {});
// Convenience for one-off checks: compiles pattern (with Unicode properties) on every call, so code
// that matches repeatedly keeps its own compiled expression instead.
bool matches(const QString &text, const QString &pattern, MatchingOptions options = {});

// The first match of the expression in text, with its capture ranges in UTF-16 units of text
// (capturedStart/capturedLength), or nothing. A failed or absent expression finds nothing.
std::optional<QRegularExpressionMatch> firstMatch(const QString &text, const QRegularExpression &expression, MatchingOptions options = {});
std::optional<QRegularExpressionMatch> firstMatch(const QString &text, const std::optional<QRegularExpression> &expression,
                                                  MatchingOptions options = {});

// Every match of the expression replaced by the template. In the template "$n" stands for capture
// group n (as many digits as still name an existing group; a group that took no part gives the
// empty text), "\" takes the next character literally, and anything else is copied as it is.
// A failed expression leaves the text unchanged.
QString replacing(const QString &text, const QRegularExpression &expression, MatchingOptions options, const QString &replacementTemplate);
QString replacing(const QString &text, const QRegularExpression &expression, const QString &replacementTemplate);

} // namespace VantryLegacy

Q_DECLARE_OPERATORS_FOR_FLAGS(VantryLegacy::MatchingOptions)
