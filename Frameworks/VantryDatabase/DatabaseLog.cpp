/*
 * Defines the logging category that backup warnings use, filterable as "vantry.database".
 */
#include "Frameworks/VantryDatabase/DatabaseLog.h"

Q_LOGGING_CATEGORY(lcVantryDatabase, "vantry.database")
