#pragma once

#include <chrono>
#include <optional>

// Whoever spaces the requests that ask the database layer to write its buffered changes (the
// application's delegate).
class DatabaseFlushRequesting {
public:
    virtual ~DatabaseFlushRequesting() = default;

    // Posts a request unless one was posted less than minimumInterval ago; without an interval
    // it always posts.
    virtual void requestDatabaseFlush(std::optional<std::chrono::milliseconds> minimumInterval) = 0;
};
