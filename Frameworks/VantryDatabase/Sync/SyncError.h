#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace VantryDatabase {

// Why an exchange with the account service did not succeed.
struct SyncError {
    enum class Kind {
        unavailable, // no usable service address: nothing was sent
        notSignedIn, // the operation needs a signed-in account
        network,     // the connection failed
        timedOut,    // no complete answer within the time-out
        rejected,    // the service refused the credentials (401/403)
        server,      // any other answer that is not a success
        badReply,    // a success status whose body is not what was asked for
        tooLarge,    // a body larger than the client reads (SyncServiceClient::maximumReplyBytes)
        storage,     // the account could not be kept on disk
    };
    Kind kind = Kind::server;
    // A sentence for the user; never holds a password or a token.
    QString message;

    QString localizedDescription() const { return message; }
};

// The error of that kind with its sentence for the user.
SyncError makeSyncError(SyncError::Kind kind);

// The value of an operation that can fail: either a value or a SyncError.
template <class T>
class SyncResult {
public:
    SyncResult(T value) : m_value(std::move(value)) { }
    SyncResult(SyncError error) : m_value(std::move(error)) { }

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<0>(m_value); }
    const SyncError &error() const { return std::get<1>(m_value); }

private:
    std::variant<T, SyncError> m_value;
};

} // namespace VantryDatabase
