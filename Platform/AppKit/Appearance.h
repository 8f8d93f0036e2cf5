#pragma once

#include <QObject>
#include <QPalette>

namespace Platform {

// Light or dark, as the application's palette shows it, with a notice when that flips.
class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Name { Light, Dark };

    static Appearance &shared();

    Name name() const { return m_name; }
    bool isDark() const { return m_name == Name::Dark; }
    // Dark when the window background is darker than its text.
    static Name nameFor(const QPalette &palette);

Q_SIGNALS:
    void changed(Platform::Appearance::Name name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Appearance();
    void reevaluate();

    Name m_name = Name::Light;
};

} // namespace Platform
