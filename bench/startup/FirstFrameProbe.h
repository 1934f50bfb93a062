#pragma once

// Notes when a window's first frame is finished, prints the time since the driver spawned this
// process (HALVENT_BENCH_SPAWN_NS, on the same monotonic clock) and ends the program.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // The window's children are painted and the frame flushed within the dispatch of
            // this event; a zero timer runs right after it.
            QTimer::singleShot(0, this, &FirstFrameProbe::report);
        }
        return false;
    }

private:
    void report() {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        const char* spawned = std::getenv("HALVENT_BENCH_SPAWN_NS");
        std::printf("first-frame-ns %lld\n",
                    static_cast<long long>(now) - (spawned ? std::atoll(spawned) : now));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool painted_ = false;
};
