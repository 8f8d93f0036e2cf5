#pragma once

#include <QString>
#include <QStringView>

namespace Platform {

// A string value of a desktop file with its escapes (\s \n \t \r \\) resolved; an unknown
// escape is kept as written.
QString unescapeDesktopEntryValue(QStringView raw);

} // namespace Platform
