#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <optional>
#include <thread>
#include <type_traits>

namespace sonarch {

// Runs work on a worker thread and waits for it in a local event loop, so the window keeps
// painting and the program's timers and player events go on while a network or disk call
// blocks. work must not touch widgets. Returns work's result.
template <typename F> auto runOffThread(F&& work) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    QEventLoop loop;
    const auto finish = [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    if constexpr (std::is_void_v<R>) {
        std::thread worker([&] {
            work();
            finish();
        });
        loop.exec();
        worker.join();
    } else {
        std::optional<R> result;
        std::thread worker([&] {
            result.emplace(work());
            finish();
        });
        loop.exec();
        worker.join();
        return std::move(*result);
    }
}

} // namespace sonarch
