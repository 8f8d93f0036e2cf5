#pragma once

#include <functional>

namespace Rx {

// What a sequence delivers to: a handler for each element and one for completion.
template <class T>
class Observer {
public:
    Observer() = default;
    explicit Observer(std::function<void(const T &)> onNext, std::function<void()> onCompleted = {})
        : m_onNext(std::move(onNext)), m_onCompleted(std::move(onCompleted))
    {
    }

    void onNext(const T &value) const
    {
        if (m_onNext)
            m_onNext(value);
    }
    void onCompleted() const
    {
        if (m_onCompleted)
            m_onCompleted();
    }

private:
    std::function<void(const T &)> m_onNext;
    std::function<void()> m_onCompleted;
};

} // namespace Rx
