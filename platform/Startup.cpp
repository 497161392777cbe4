/*
 * Prepares the process in the order Qt needs: the platform is chosen through the environment,
 * which is read when the application object is built, and names, faces, logging and font are set
 * on that object afterwards. AfterFirstPaint stands apart and uses an event filter to hand work to
 * a timer at a widget's first paint.
 */
#include "platform/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "VescatVersion.h"
#include "files/WholeFile.h"
#include "platform/Fonts.h"

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* w, std::chrono::milliseconds delay, std::function<void()> f)
        : QObject(w), m_delay(delay), m_f(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_f) {
            // The emptied m_f keeps this to one run. The timer's context is the widget, not this
            // watch, so the work outlives the watch but is dropped with the widget.
            watched->removeEventFilter(this);
            // Queued even without a delay, so that the paint under way finishes and reaches the
            // screen first.
            QTimer::singleShot(m_delay, parent(), std::exchange(m_f, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::chrono::milliseconds m_delay;
    std::function<void()> m_f;
};

} // namespace

void ChooseWindowSystem()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void SetUpApplication(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Vescat"));
    app.setApplicationVersion(QStringLiteral(VESCAT_VERSION));
    app.setDesktopFileName(QStringLiteral("org.orvane.Vescat"));
    InstallFontSubstitutions();
    InstallFileLogging();
    app.setFont(QFont(QStringLiteral("MS Shell Dlg"), 9));
}

void AfterFirstPaint(QWidget* w, std::chrono::milliseconds delay, std::function<void()> f)
{
    new FirstPaintWatch(w, delay, std::move(f));
}
