// A small window for the accessibility tests to read: a known title, a labelled text field and a
// button that reports when it is pressed. Prints "ready" once the window shows.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString title = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Vantry Probe Window");

    QWidget window;
    window.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&window);
    auto *address = new QLineEdit(QStringLiteral("https://example.com/start"));
    address->setObjectName(QStringLiteral("address"));
    address->setAccessibleName(QStringLiteral("Address"));
    layout->addWidget(address);
    auto *button = new QPushButton(QStringLiteral("OK"));
    button->setObjectName(QStringLiteral("ok"));
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [] {
        std::fputs("pressed\n", stdout);
        std::fflush(stdout);
    });

    window.setGeometry(100, 120, 400, 200);
    window.show();
    window.raise();
    window.activateWindow();
    QTimer::singleShot(0, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    return app.exec();
}
