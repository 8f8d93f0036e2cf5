/*
 * Keeps desktop shortcuts in step with values stored in user defaults. Binding a key creates a
 * Binding, observes the stored value and passes the current one to apply(), which later changes go
 * through as well. apply() turns the value into a shortcut, gives back the old registration and
 * asks the backend for a new one. Breaking a binding ends both the observation and the
 * registration, and the destructor does so for whatever is still bound.
 */
#include "Frameworks/Packages/Shortcuts/ShortcutBinder.h"

#include "Frameworks/Packages/Shortcuts/ShortcutBackend.h"

#include <QLoggingCategory>
#include <QObject>

Q_LOGGING_CATEGORY(lcShortcutBinder, "vantry.shortcuts")

namespace Shortcuts {

// Apart from shortcut and registrationId, the contents are settled at bind time. The backend is
// stored because a registration id means something only to the backend that issued it, and the
// shared one may be replaced later.
struct ShortcutBinder::Binding {
    QString key;
    Action action;
    std::shared_ptr<const ShortcutValueTransformer> transformer;
    QString description;
    std::optional<Shortcut> shortcut;
    ShortcutBackend *backend = nullptr;
    int registrationId = 0;
    Platform::ObservationToken observation;
    std::unique_ptr<QObject> observerOwner = std::make_unique<QObject>();

    void release()
    {
        if (registrationId && backend)
            backend->unregisterShortcut(registrationId);
        registrationId = 0;
    }
};

ShortcutBinder::ShortcutBinder(std::optional<Platform::UserDefaults> defaults, ShortcutBackend *backend)
    : m_defaults(defaults ? *defaults : Platform::UserDefaults::standard()), m_backend(backend)
{
}

ShortcutBinder::~ShortcutBinder()
{
    breakAllBindings();
}

ShortcutBinder &ShortcutBinder::shared()
{
    static ShortcutBinder binder;
    return binder;
}

ShortcutBackend &ShortcutBinder::backend() const
{
    return m_backend ? *m_backend : ShortcutBackend::shared();
}

void ShortcutBinder::bindShortcutWithDefaultsKey(const QString &key, Action action)
{
    breakBindingWithDefaultsKey(key);
    auto binding = std::make_shared<Binding>();
    binding->key = key;
    binding->action = std::move(action);
    binding->transformer = m_options.valueTransformer;
    binding->description = m_description;
    binding->backend = &backend();
    // The observer holds a weak reference, so a notification that comes after the binding is
    // broken finds nothing to apply. While apply() runs, the locked pointer keeps the binding
    // alive.
    std::weak_ptr<Binding> weak = binding;
    binding->observation = m_defaults.observe(key, binding->observerOwner.get(), [this, weak](const std::optional<QVariant> &stored) {
        if (auto bound = weak.lock())
            apply(*bound, stored);
    });
    m_bindings.insert(key, binding);
    apply(*binding, m_defaults.object(key));
}

void ShortcutBinder::apply(Binding &binding, const std::optional<QVariant> &stored)
{
    std::optional<Shortcut> shortcut = binding.transformer ? binding.transformer->transformedValue(stored)
                                                           : Shortcut::fromStoredValue(stored);
    if (shortcut && !shortcut->isValid())
        shortcut.reset();
    // An unchanged shortcut keeps its registration. One that was refused has id 0, so it gets past
    // this test and is tried again at the next notification.
    if (binding.registrationId && shortcut == binding.shortcut)
        return;
    // The old shortcut goes back before the new one is requested, and stays given back if the
    // value is now empty or the request fails.
    binding.release();
    binding.shortcut = shortcut;
    if (!shortcut)
        return;
    // The closure owns a copy of the action and so does not depend on the Binding's lifetime.
    Action action = binding.action;
    binding.registrationId = binding.backend->registerShortcut(*shortcut, [action] {
        if (action)
            action();
    });
    if (!binding.registrationId)
        qCInfo(lcShortcutBinder) << "The shortcut" << shortcut->description() << "for" << binding.key << "is not available";
    else if (!binding.description.isEmpty())
        binding.backend->describeShortcut(binding.registrationId, binding.description);
}

void ShortcutBinder::breakBindingWithDefaultsKey(const QString &key)
{
    const auto binding = m_bindings.take(key);
    if (!binding)
        return;
    m_defaults.removeObserver(binding->observation);
    binding->release();
}

void ShortcutBinder::breakAllBindings()
{
    // The keys are copied first because each pass removes an entry from m_bindings.
    const QStringList keys = m_bindings.keys();
    for (const QString &key : keys)
        breakBindingWithDefaultsKey(key);
}

std::optional<Shortcut> ShortcutBinder::boundShortcut(const QString &key) const
{
    const auto binding = m_bindings.value(key);
    return binding ? binding->shortcut : std::nullopt;
}

// False for an unbound key, and also for a bound one whose shortcut the backend refused;
// boundShortcut() still answers the shortcut in that second case.
bool ShortcutBinder::isShortcutActive(const QString &key) const
{
    const auto binding = m_bindings.value(key);
    return binding && binding->registrationId != 0;
}

} // namespace Shortcuts
