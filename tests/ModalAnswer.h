#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// Runs `handle` on the first modal window of type T that opens while the test waits, as a user
// would answer it; a timer, since the window runs its own event loop.
template <class T> class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T*)> handle) : m_handle(std::move(handle))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_seen = true;
                m_handle(w);
            }
        });
        m_timer.start(10);
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(T*)> m_handle;
    QTimer m_timer;
    bool m_seen = false;
};
