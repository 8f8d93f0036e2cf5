#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include <QString>

namespace VantryDatabase {

class ErrorPresenter;

// The process-wide route from a failed database operation to the user. Errors are handed to
// the installed presenter on the main thread.
class ErrorLogger {
public:
    static ErrorLogger &sharedInstance();

    // Installs presenter (not owned); nullptr restores the logging presenter.
    void setPresenter(ErrorPresenter *presenter);
    ErrorPresenter &presenter() const;

    // From the main thread the error is shown at once. From another thread it is handed to the
    // main queue; with synchronous the caller waits until it has been shown (never do that
    // from work the main thread is waiting for).
    void presentErrorOnMainThread(const DatabaseError &error, bool synchronous = false, const QString &file = QString(), int line = 0);

private:
    ErrorLogger();
};

} // namespace VantryDatabase
