#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// The translated form of an English source text. comment is the translators' note that names the
// area, the place and what the text is; it also tells apart equal texts used in different places.
QString localized(const char *text, const char *comment);

// Fills a template's placeholders with args by plain substitution: "%@" and the integer forms
// ("%d", "%ld", "%lu", ...) take the next argument, "%2$@" the second one, "%%" is a percent sign.
// The template is read once from left to right, so substituted text is never read as a template
// and a "%@" inside an argument stays as it is. A placeholder without an argument stays literal.
// Numbers are formatted by the caller (QString::number or QLocale).
QString format(const QString &templ, const QStringList &args);

} // namespace Platform

// VTR("Pause until Tomorrow", "Status Menu: Pause: Title of the menu item ...")
#define VTR(text, comment) ::Platform::localized(text, comment)
// VTRF("%@ of %@", "Reports: ...", first, second): VTR, then format() with the arguments.
#define VTRF(text, comment, ...) ::Platform::format(::Platform::localized(text, comment), QStringList{__VA_ARGS__})
