#pragma once

#include <QtGlobal>

namespace Platform {

// A run of characters or items: where it starts and how many it holds.
struct AXRange {
    qint64 location = 0;
    qint64 length = 0;

    friend bool operator==(const AXRange &, const AXRange &) = default;
};

} // namespace Platform
