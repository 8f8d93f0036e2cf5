/*
 * Routes an error to the installed presenter, or to a logging one when none is installed, always
 * calling it on the main thread.
 */
#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"

#include "Frameworks/VantryDatabase/Store/LoggingErrorPresenter.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <atomic>
#include <future>

namespace VantryDatabase {

namespace {
// Atomic because presenter() may be called on a different thread from setPresenter().
std::atomic<ErrorPresenter *> g_presenter{nullptr};

ErrorPresenter &fallbackPresenter()
{
    static LoggingErrorPresenter presenter;
    return presenter;
}
} // namespace

ErrorLogger::ErrorLogger() = default;

ErrorLogger &ErrorLogger::sharedInstance()
{
    static ErrorLogger logger;
    return logger;
}

void ErrorLogger::setPresenter(ErrorPresenter *presenter)
{
    g_presenter.store(presenter);
}

ErrorPresenter &ErrorLogger::presenter() const
{
    ErrorPresenter *installed = g_presenter.load();
    return installed ? *installed : fallbackPresenter();
}

void ErrorLogger::presentErrorOnMainThread(const DatabaseError &error, bool synchronous, const QString &file, int line)
{
    // Must come before the synchronous case: the main thread would otherwise wait for work queued
    // to itself.
    if (Platform::DispatchQueue::isMainThread()) {
        presenter().present(error, file, line);
        return;
    }
    if (!synchronous) {
        // The presenter is looked up when the work runs, so one installed meanwhile gets the
        // error.
        Platform::DispatchQueue::main().async([this, error, file, line] { presenter().present(error, file, line); });
        return;
    }
    // A promise cannot be copied; the shared pointer lets the closure be copied and keeps the
    // promise alive until set_value() has returned.
    auto shown = std::make_shared<std::promise<void>>();
    auto done = shown->get_future();
    Platform::DispatchQueue::main().async([this, error, file, line, shown] {
        presenter().present(error, file, line);
        shown->set_value();
    });
    done.wait();
}

} // namespace VantryDatabase
