#pragma once

#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"

#include <QString>

// The project rule for everything inside a folder (or a single file): activities whose document
// is the path itself or lies below it. The path is cleaned first, so "/a/b/" and "/a/b" give the
// same rule, and "/a/b" never takes in "/a/bc".
VantryDatabase::StoredPredicate predicateForFilePath(const QString &path);
