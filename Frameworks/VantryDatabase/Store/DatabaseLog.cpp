/*
 * Defines the logging category that LoggingErrorPresenter writes to.
 */
#include "Frameworks/VantryDatabase/Store/DatabaseLog.h"

Q_LOGGING_CATEGORY(lcVantryDatabase, "vantry.database")
