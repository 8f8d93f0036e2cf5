// sway's IPC: the wire form, what a tree and the outputs say, and a backend that keeps its windows
// when the connection breaks (against a stand-in of the compositor's socket).
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/SwayIpc.h"
#include "Platform/WindowServer/SwayWindowServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Builds the 14 bytes before a payload: six of magic, then length and type copied from memory,
// thus in the machine's own byte order.
QByteArray header(quint32 length, quint32 type)
{
    QByteArray bytes("i3-ipc");
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    bytes.append(reinterpret_cast<const char *>(&type), 4);
    return bytes;
}

// One buffer given to SwayIpc::take and what must come of it. With complete and broken both false,
// the bytes so far are fine but more are needed.
struct WireCase {
    const char *what;
    QByteArray buffer;
    bool complete;
    bool broken;
    QByteArray payload;
    qsizetype left; // bytes left in the buffer afterwards
};

class SwayIpcWireTest : public ::testing::TestWithParam<WireCase> { };

TEST_P(SwayIpcWireTest, TakesWholeMessagesOnly)
{
    const WireCase &c = GetParam();
    // take() removes what it reads from the buffer, and the parameter is const, so the test works
    // on a copy.
    QByteArray buffer = c.buffer;
    bool broken = false;
    const auto message = SwayIpc::take(buffer, &broken);
    EXPECT_EQ(message.has_value(), c.complete) << c.what;
    EXPECT_EQ(broken, c.broken) << c.what;
    if (message) {
        EXPECT_EQ(message->payload, c.payload) << c.what;
    }
    EXPECT_EQ(buffer.size(), c.left) << c.what;
}

// The sizes left follow from the 14-byte header: two messages with 2 bytes of payload each make 32
// bytes, and taking the first leaves 16. Incomplete and broken buffers keep all their bytes, such
// as the 17 of the HTTP line.
INSTANTIATE_TEST_SUITE_P(
    Buffers, SwayIpcWireTest,
    ::testing::Values(WireCase{"nothing yet", {}, false, false, {}, 0}, WireCase{"half the magic", "i3-", false, false, {}, 3},
                      WireCase{"the header without the payload", header(4, 4), false, false, {}, 14},
                      WireCase{"a whole message", header(2, 4) + "{}", true, false, "{}", 0},
                      WireCase{"two messages at once", header(2, 4) + "{}" + header(2, 2) + "[]", true, false, "{}", 16},
                      WireCase{"an empty payload", header(0, 2), true, false, {}, 0},
                      WireCase{"not sway's", "HTTP/1.1 200 OK\r\n", false, true, {}, 17},
                      WireCase{"a payload too large to hold", header(SwayIpc::maximumPayload + 1, 4), false, true, {}, 14}));

TEST(SwayIpcEncodingTest, EncodesWhatItTakes)
{
    // Both messages lie in one buffer, so the second take() also shows that the first stopped
    // exactly at the end of its own message.
    QByteArray buffer = SwayIpc::encode(SwayIpc::GetTree, "{\"x\":1}") + SwayIpc::encode(SwayIpc::WindowEvent);
    bool broken = false;
    const auto first = SwayIpc::take(buffer, &broken);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, quint32(SwayIpc::GetTree));
    EXPECT_EQ(first->payload, "{\"x\":1}");
    const auto second = SwayIpc::take(buffer, &broken);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->type, quint32(SwayIpc::WindowEvent));
    EXPECT_TRUE(buffer.isEmpty());
}

QJsonObject fixture(const char *name)
{
    QFile file(VantryTest::fixturePath(QStringLiteral("wayland/") + QLatin1String(name)));
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. When the file
    // cannot be opened the result is an empty object, and the caller's own checks fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(SwayIpcTreeTest, FindsEveryWindowWithItsProcessClassAndPlace)
{
    // Two GTK windows on workspace 1 (one floating), an XWayland one beside them, and the focus on
    // the empty workspace 2, as sway 1.7 answered.
    const SwayIpc::Tree tree = SwayIpc::treeOf(fixture("sway-tree.json"));
    // Stops here on another count, because the lines below index into the list.
    ASSERT_EQ(tree.windows.size(), 3);
    EXPECT_TRUE(tree.focused.isEmpty()) << "an empty workspace has the focus";

    const CompositorWindow &shell = tree.windows[0];
    EXPECT_EQ(shell.id, "5");
    EXPECT_EQ(shell.title, "Build log");
    EXPECT_EQ(shell.pid, 491);
    EXPECT_EQ(shell.windowClass.instance, "org.example.HeronShell");
    EXPECT_EQ(shell.x11Window, 0u);
    EXPECT_EQ(shell.bounds, QRect(2, 25, 1276, 773)) << "the content, without the title bar and borders";
    EXPECT_FALSE(shell.isOnScreen) << "its workspace is not shown";
    EXPECT_FALSE(shell.isFullScreen);

    const CompositorWindow &xedit = tree.windows[1];
    EXPECT_EQ(xedit.id, "8");
    EXPECT_EQ(xedit.x11Window, 6291459u);
    EXPECT_EQ(xedit.pid, -1) << "sway names no process for it";
    EXPECT_EQ(xedit.windowClass.instance, "xedit");
    EXPECT_EQ(xedit.windowClass.className, "Xedit");
    EXPECT_TRUE(xedit.isFullScreen);

    EXPECT_EQ(tree.windows[2].title, "Shopping list");
    EXPECT_EQ(tree.windows[2].pid, 487);
}

TEST(SwayIpcTreeTest, TheFocusedWindowIsTheFront)
{
    QJsonObject root = fixture("sway-tree.json");
    // Focus the floating window, as sway reports it after "workspace 1".
    QJsonArray outputs = root.value("nodes").toArray();
    // The window is found by position (second output, first workspace, first floating window), so
    // this depends on the order of nodes in the fixture.
    QJsonObject output = outputs[1].toObject();
    QJsonArray workspaces = output.value("nodes").toArray();
    QJsonObject workspace = workspaces[0].toObject();
    QJsonArray floating = workspace.value("floating_nodes").toArray();
    QJsonObject notes = floating[0].toObject();
    notes.insert("focused", true);
    // Qt's JSON values are copies, so the change to the window reaches the root only when each
    // level is put back into the one above it, from the inside out.
    floating[0] = notes;
    workspace.insert("floating_nodes", floating);
    workspaces[0] = workspace;
    output.insert("nodes", workspaces);
    outputs[1] = output;
    root.insert("nodes", outputs);
    EXPECT_EQ(SwayIpc::treeOf(root).focused, "6");
}

TEST(SwayIpcTreeTest, NodesThatAreNoWindowsAreNone)
{
    // The last object differs from the one before it only by having an id, so it is the missing id
    // that makes that one no window. The split has an id but no shell.
    EXPECT_FALSE(SwayIpc::windowOf(QJsonObject{{"type", "workspace"}, {"id", 4}}));
    EXPECT_FALSE(SwayIpc::windowOf(QJsonObject{{"type", "con"}, {"id", 9}, {"nodes", QJsonArray{}}})) << "a split";
    EXPECT_FALSE(SwayIpc::windowOf(QJsonObject{{"type", "con"}, {"shell", "xdg_shell"}})) << "no id";
    EXPECT_TRUE(SwayIpc::windowOf(QJsonObject{{"type", "con"}, {"id", 9}, {"shell", "xdg_shell"}}));
}

TEST(SwayIpcTreeTest, OutputsAreTheScreens)
{
    QFile file(VantryTest::fixturePath(QStringLiteral("wayland/sway-outputs.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<Screen> screens = SwayIpc::screensOf(QJsonDocument::fromJson(file.readAll()).array());
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens.first().frame, QRect(0, 0, 1280, 800));
    EXPECT_EQ(screens.first().scale, 1.0);
}

// The compositor's socket as far as the backend needs it: answers GET_TREE with a tree of one
// window, and can drop its clients. It serves from a thread of its own, since the backend waits
// for its first answers.
class FakeCompositorSocket : public QThread {
public:
    // When the constructor returns, the socket accepts connections. The path has to be set before
    // start(), because run() reads it on the new thread.
    FakeCompositorSocket()
    {
        path = dir.filePath(QStringLiteral("sway-ipc.sock"));
        start();
        // listening is set after listen() and after the connection handler is in place, so a
        // client that connects from here on is served.
        while (!listening)
            QThread::yieldCurrentThread();
    }
    ~FakeCompositorSocket() override
    {
        // The thread uses the members of this object, so it must have ended before they are
        // destroyed. quit() leaves exec(), and wait() lasts until run() has returned.
        quit();
        wait();
    }

    // Changes what the next GET_TREE answers. Clients that are connected hear nothing of it, as no
    // event is sent.
    void setTitle(const QString &text)
    {
        QMutexLocker lock(&mutex);
        title = text;
    }
    void dropClients()
    {
        // The sockets belong to the server's thread and may be touched only there, so the call is
        // queued to it. It blocks until the clients are gone, and would deadlock if made from that
        // same thread.
        QMetaObject::invokeMethod(
            server,
            [this] {
                for (QLocalSocket *client : std::as_const(clients))
                    client->abort();
                clients.clear();
            },
            Qt::BlockingQueuedConnection);
    }

    QString path;
    // How many GET_TREE requests were answered. It is atomic because the test reads it while the
    // server's thread counts.
    std::atomic<int> trees{0};

protected:
    void run() override
    {
        // The server is made inside run() so that it belongs to this thread, whose event loop then
        // delivers its signals.
        QLocalServer local;
        server = &local;
        local.listen(path);
        // The context object is the local server and not this: the QThread object itself lives in
        // the thread that created it, and the handler would run there.
        QObject::connect(&local, &QLocalServer::newConnection, &local, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QLocalSocket *client = server->nextPendingConnection()) {
                clients.append(client);
                QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] { answer(client); });
            }
        });
        listening = true;
        exec();
        // It pointed to a local of this function, which ends here.
        server = nullptr;
    }

private:
    void answer(QLocalSocket *client)
    {
        // Each client has a buffer of its own, since a message may arrive in pieces over several
        // readyRead signals. An unfinished message stays here until the rest comes.
        QByteArray &buffer = buffers[client];
        buffer.append(client->readAll());
        bool broken = false;
        // One read may bring several requests, and each is answered in turn until no whole message
        // is left.
        while (const auto message = SwayIpc::take(buffer, &broken)) {
            if (message->type == SwayIpc::Subscribe) {
                client->write(SwayIpc::encode(SwayIpc::Subscribe, "{\"success\": true}"));
            } else if (message->type == SwayIpc::GetTree) {
                // Counted before the reply is written, so a client that has its tree is already in
                // the count.
                ++trees;
                QMutexLocker lock(&mutex);
                const QJsonObject view{{"type", "con"}, {"id", 11},        {"shell", "xdg_shell"}, {"name", title},
                                       {"pid", 4242},   {"focused", true}, {"visible", true},      {"app_id", "org.example.Notes"}};
                const QJsonObject root{{"type", "root"}, {"id", 1}, {"nodes", QJsonArray{view}}};
                client->write(SwayIpc::encode(SwayIpc::GetTree, QJsonDocument(root).toJson()));
            } else if (message->type == SwayIpc::GetOutputs) {
                client->write(SwayIpc::encode(SwayIpc::GetOutputs, "[]"));
            }
        }
    }

    QTemporaryDir dir;
    std::atomic<bool> listening{false};
    QLocalServer *server = nullptr;
    QList<QLocalSocket *> clients;
    QHash<QLocalSocket *, QByteArray> buffers;
    // Guards title, which the test writes and the server's thread reads.
    QMutex mutex;
    QString title = QStringLiteral("Shopping list");
};

TEST(SwayWindowServerTest, ABrokenConnectionIsMadeAgainAndTheTreeReadAfresh)
{
    // Installed before the backend is made, so that its wait before connecting again follows the
    // clock the test advances below.
    FakeScheduler scheduler;
    scheduler.install();
    FakeCompositorSocket compositor;
    SwayWindowServer server(compositor.path);
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.frontmostWindow());
    EXPECT_EQ(server.frontmostWindow()->name, "Shopping list");
    EXPECT_EQ(compositor.trees, 1);

    // The title changes before the connection drops, so the old tree and a fresh one can be told
    // apart afterwards.
    compositor.setTitle(QStringLiteral("Shopping list — done"));
    compositor.dropClients();
    // The break comes through a real socket, so it is awaited in real time; the fake clock stands
    // still meanwhile.
    ASSERT_TRUE(VantryTest::waitFor([&] { return !server.isAvailable(); }, 5000));
    EXPECT_FALSE(server.frontmost()) << "nothing is known while the compositor does not answer";
    // The next attempt waits a moment, on the scheduler's clock.
    scheduler.advance(999ms);
    // At 999 ms no new tree has been asked for; the one millisecond that follows completes the
    // second after which the backend tries again.
    EXPECT_EQ(compositor.trees, 1);
    scheduler.advance(1ms);
    ASSERT_TRUE(VantryTest::waitFor([&] { return server.isAvailable() && server.frontmostWindow(); }, 5000));
    EXPECT_EQ(server.frontmostWindow()->name, "Shopping list — done");
    // One tree for the start and one for the new connection: the backend did not ask more often
    // than needed.
    EXPECT_EQ(compositor.trees, 2);
}

TEST(SwayWindowServerTest, ASocketNobodyListensOnCannotStart)
{
    // The folder exists but no socket is ever made in it, so the connection is refused at once
    // rather than timing out.
    QTemporaryDir dir;
    SwayWindowServer server(dir.filePath(QStringLiteral("nobody.sock")));
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.isAvailable());
    EXPECT_FALSE(server.frontmost());
}

} // namespace
