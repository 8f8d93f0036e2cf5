#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Platform {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (self-pipe), so that a session
// logout or Ctrl-C quits through the same orderly path as the Quit menu item. Only one watcher
// can be installed at a time; the previous handlers come back when it is destroyed.
class TerminationSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalWatcher(QObject *parent = nullptr);
    ~TerminationSignalWatcher() override;

    bool isInstalled() const { return m_installed; }

Q_SIGNALS:
    void signalReceived(int signalNumber);

private:
    void drain();

    bool m_installed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Platform
