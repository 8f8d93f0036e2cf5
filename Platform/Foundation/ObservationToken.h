#pragma once

#include <QtGlobal>

namespace Platform {

// Names one observation made with a notification centre or a user-defaults domain. Dropping the
// token does not end the observation; hand it back to the centre's removeObserver() or let the
// observation end with its owner. Tokens are unique across all centres of the process.
class ObservationToken {
public:
    ObservationToken() = default;

    static ObservationToken next();

    bool isValid() const { return m_id != 0; }
    quint64 id() const { return m_id; }

    friend bool operator==(const ObservationToken &, const ObservationToken &) = default;

private:
    explicit ObservationToken(quint64 id) : m_id(id) { }
    quint64 m_id = 0;
};

} // namespace Platform
