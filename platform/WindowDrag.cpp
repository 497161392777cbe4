#include "platform/WindowDrag.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Follows the pointer while the button is down; removes itself on release.
class ManualDrag : public QObject
{
public:
    ManualDrag(QWidget* window, QWidget* pressed, QPoint pressGlobal)
        : QObject(pressed), m_window(window), m_startGlobal(pressGlobal), m_startPos(window->pos())
    {
        pressed->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!(me->buttons() & Qt::LeftButton)) {
                Finish(watched);
                return false;
            }
            if (m_window)
                m_window->move(m_startPos + (me->globalPosition().toPoint() - m_startGlobal));
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease)
            Finish(watched);
        return false;
    }

private:
    // Stops at once: a later press starts a drag of its own from the window's new place.
    void Finish(QObject* watched)
    {
        watched->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QPoint m_startGlobal;
    QPoint m_startPos;
};

} // namespace

void BeginWindowDrag(QWidget* window, QWidget* pressed, QMouseEvent* press)
{
    if (!window || !pressed || press->button() != Qt::LeftButton)
        return;
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
        return;
    new ManualDrag(window, pressed, press->globalPosition().toPoint());
}
