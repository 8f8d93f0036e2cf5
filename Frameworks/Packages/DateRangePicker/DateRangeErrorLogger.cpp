#include "Frameworks/Packages/DateRangePicker/DateRangeErrorLogger.h"

#include <QMutex>

namespace DateRangePicker {

namespace {

struct State {
    QMutex mutex;
    DateRangeErrorLogger::Logger logger;
};

State &state()
{
    static State instance;
    return instance;
}

} // namespace

void DateRangeErrorLogger::setGlobalErrorLogger(Logger logger)
{
    QMutexLocker lock(&state().mutex);
    state().logger = std::move(logger);
}

void DateRangeErrorLogger::logError(const QString &message)
{
    Logger logger;
    {
        QMutexLocker lock(&state().mutex);
        logger = state().logger;
    }
    if (logger)
        logger(message);
}

} // namespace DateRangePicker
