#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Rx::detail {

// Hands values and the completion to the main thread, in order, through the main queue.
// Values that arrive before the queue got round to the last ones travel in the same batch, so a
// burst costs one main-queue hop. With `inlineOnMain`, a value sent on the main thread while
// nothing is waiting is delivered at once instead.
template <class T>
class MainHandoff final : public Cancelable, public std::enable_shared_from_this<MainHandoff<T>> {
public:
    MainHandoff(Observer<T> downstream, bool inlineOnMain) : m_downstream(std::move(downstream)), m_inlineOnMain(inlineOnMain) { }

    void next(const T &value)
    {
        if (deliverInline()) {
            Propagation::Scope scope;
            m_downstream.onNext(value);
            return;
        }
        enqueue(Event{value});
    }

    void completed()
    {
        if (deliverInline()) {
            dispose();
            m_downstream.onCompleted();
            return;
        }
        enqueue(Event{std::nullopt});
    }

    void setUpstream(Disposable upstream) { m_upstream.setDisposable(std::move(upstream)); }

protected:
    void onDispose() override
    {
        m_upstream.dispose();
        std::lock_guard lock(m_mutex);
        m_incoming.clear();
    }

private:
    struct Event {
        std::optional<T> value; // none: the completion
    };

    bool deliverInline()
    {
        if (!m_inlineOnMain || isDisposed() || !Platform::DispatchQueue::isMainThread())
            return false;
        std::lock_guard lock(m_mutex);
        return m_incoming.empty() && !m_draining;
    }

    void enqueue(Event event)
    {
        {
            std::lock_guard lock(m_mutex);
            if (isDisposed())
                return;
            m_incoming.push_back(std::move(event));
            if (m_scheduled)
                return;
            m_scheduled = true;
        }
        Platform::DispatchQueue::main().async([self = this->shared_from_this()] { self->drain(); });
    }

    void drain()
    {
        std::vector<Event> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_incoming);
            m_scheduled = false;
            m_draining = true;
        }
        for (const Event &event : batch) {
            if (isDisposed())
                break;
            if (event.value) {
                Propagation::Scope scope;
                m_downstream.onNext(*event.value);
            } else {
                dispose();
                m_downstream.onCompleted();
                break;
            }
        }
        batch.clear();
        std::lock_guard lock(m_mutex);
        m_draining = false;
        // Hand the storage back, so a steady stream reuses it.
        if (m_incoming.empty())
            m_incoming.swap(batch);
    }

    Observer<T> m_downstream;
    const bool m_inlineOnMain;
    std::mutex m_mutex;
    std::vector<Event> m_incoming;
    bool m_scheduled = false;
    bool m_draining = false;
    SerialDisposable m_upstream;
};

} // namespace Rx::detail
