#pragma once
// The gateway's servers, each on a thread of its own: the link's thread, which answers the
// router, never polls a client's socket, and a change of the router reaches every server's
// clients side by side. A server listens before it moves to its thread; at the end each one
// closes its clients in its own thread before that thread ends.

#include <QMetaObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace rove::gateway {

class ServerThreads {
public:
    ServerThreads() = default;
    ServerThreads(const ServerThreads&) = delete;
    ServerThreads& operator=(const ServerThreads&) = delete;
    ~ServerThreads() { stopAll(); }

    // Starts the server listening and runs it on a thread of its own called name. False, with
    // the reason in error, when it cannot listen: the server is dropped.
    template <class Server>
    bool add(std::unique_ptr<Server> server, const QString& name, QString* error) {
        if (!server->start(error))
            return false;
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(name);
        server->moveToThread(thread.get());
        thread->start();
        Server* s = server.get();
        running_.push_back(
            {std::shared_ptr<QObject>(std::move(server)), std::move(thread), [s] { s->stop(); }});
        return true;
    }

    // Stops every server in its thread, the last started first, and ends the threads.
    void stopAll() {
        while (!running_.empty()) {
            Running& r = running_.back();
            QMetaObject::invokeMethod(r.server.get(), r.stop, Qt::BlockingQueuedConnection);
            r.thread->quit();
            r.thread->wait();
            running_.pop_back();
        }
    }

private:
    struct Running {
        std::shared_ptr<QObject> server;
        std::unique_ptr<QThread> thread;
        std::function<void()> stop;
    };
    std::vector<Running> running_;
};

} // namespace rove::gateway
