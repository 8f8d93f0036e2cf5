#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

// Stands in for the accessibility bus launcher on the test's session bus: org.a11y.Bus
// (GetAddress) and org.a11y.Status (IsEnabled, ScreenReaderEnabled) on /org/a11y/bus, answered
// from a thread of its own so that the blocking calls of the code under test get their answers.
// Records every write of the two switches.
class FakeAccessibilityLauncher {
public:
    struct Options {
        bool isEnabled = false;
        bool screenReaderEnabled = false;
        // The address GetAddress answers; empty: the launcher has no bus to offer.
        QString address = QStringLiteral("unix:path=/nonexistent/at-spi/bus");
        // IsEnabled comes as a text instead of a yes or no.
        bool malformed = false;
    };

    struct State {
        mutable QMutex mutex;
        bool isEnabled = false;
        bool screenReaderEnabled = false;
        QString address;
        int isEnabledWrites = 0;
        int screenReaderWrites = 0;
    };

    explicit FakeAccessibilityLauncher(Options options);
    ~FakeAccessibilityLauncher();

    bool registered() const { return m_registered; }
    bool isEnabled() const;
    int isEnabledWrites() const;
    int screenReaderWrites() const;

private:
    QDBusConnection m_connection;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_object;
    QThread m_thread;
    bool m_registered = false;
};

class FakeA11yBusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    FakeA11yBusAdaptor(QObject *parent, std::shared_ptr<FakeAccessibilityLauncher::State> state);

public Q_SLOTS:
    QString GetAddress();

private:
    std::shared_ptr<FakeAccessibilityLauncher::State> m_state;
};

class FakeA11yStatusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setIsEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled WRITE setScreenReaderEnabled)

public:
    FakeA11yStatusAdaptor(QObject *parent, std::shared_ptr<FakeAccessibilityLauncher::State> state);
    bool isEnabled() const;
    void setIsEnabled(bool enabled);
    bool screenReaderEnabled() const;
    void setScreenReaderEnabled(bool enabled);

private:
    std::shared_ptr<FakeAccessibilityLauncher::State> m_state;
};

// A status whose IsEnabled is of the wrong kind.
class FakeMalformedA11yStatusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(QString IsEnabled READ isEnabled)

public:
    explicit FakeMalformedA11yStatusAdaptor(QObject *parent) : QDBusAbstractAdaptor(parent) { }
    QString isEnabled() const { return QStringLiteral("true"); }
};
