#pragma once

namespace Rx {

// The element of sequences that only say that something happened.
struct Unit {
    friend bool operator==(const Unit &, const Unit &) = default;
};

} // namespace Rx
