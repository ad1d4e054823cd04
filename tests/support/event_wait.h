// Waits for a condition while Qt's events run, with a deadline, for the GUI tests.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tintwell::test {

// Runs Qt's event processing until condition holds, looking every few milliseconds; false when
// the deadline passed first. Needs a running application.
inline bool ProcessEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QTimer expiry;
    expiry.setSingleShot(true);
    QObject::connect(&expiry, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    expiry.start(deadline);
    loop.exec();
    return condition();
}

}  // namespace tintwell::test
