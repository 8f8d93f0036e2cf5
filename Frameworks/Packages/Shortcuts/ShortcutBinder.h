#pragma once

#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/Packages/Shortcuts/ShortcutValueTransformer.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace Shortcuts {

class ShortcutBackend;

// Binds a global shortcut stored in user defaults to an action: the shortcut under the key is
// taken from the desktop and runs the action, and a change of the stored value (in this process
// or another) takes the new one instead. Main thread.
class ShortcutBinder {
public:
    using Action = std::function<void()>;

    struct BindingOptions {
        // Null: the stored dictionary is read as it is.
        std::shared_ptr<const ShortcutValueTransformer> valueTransformer;
    };

    // defaults nullopt: the process's standard defaults. backend null: ShortcutBackend::shared()
    // at each binding. Not owned.
    explicit ShortcutBinder(std::optional<Platform::UserDefaults> defaults = std::nullopt, ShortcutBackend *backend = nullptr);
    ~ShortcutBinder();
    ShortcutBinder(const ShortcutBinder &) = delete;
    ShortcutBinder &operator=(const ShortcutBinder &) = delete;

    // The process's binder over its standard defaults.
    static ShortcutBinder &shared();

    // Applies to bindings made from now on.
    void setBindingOptions(const BindingOptions &options) { m_options = options; }
    const BindingOptions &bindingOptions() const { return m_options; }
    // What the shortcuts bound from now on do, in words for desktops that show them to the user.
    void setShortcutDescription(const QString &description) { m_description = description; }

    // Binds key to action, replacing an earlier binding of the same key.
    void bindShortcutWithDefaultsKey(const QString &key, Action action);
    void breakBindingWithDefaultsKey(const QString &key);
    void breakAllBindings();

    // The shortcut a bound key stands for now, and whether the desktop gave it.
    std::optional<Shortcut> boundShortcut(const QString &key) const;
    bool isShortcutActive(const QString &key) const;

private:
    struct Binding;
    void apply(Binding &binding, const std::optional<QVariant> &stored);
    ShortcutBackend &backend() const;

    Platform::UserDefaults m_defaults;
    ShortcutBackend *m_backend;
    BindingOptions m_options;
    QString m_description;
    QHash<QString, std::shared_ptr<Binding>> m_bindings;
};

} // namespace Shortcuts
