// Start-up probes: the process runs to the first paint of its main window, prints its peak
// resident set and exits. Built three times: with the real main window, with the real main window
// restoring the kept session of a full form, and with a bare dialog holding the same number of
// controls (the toolkit's floor).
#include "BenchPlatform.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include "FullForm.h"
#include "app/Session.h"
#include "app/VescatDlg.h"
#include "platform/DialogTemplate.h"
#include "resources/ControlIds.h"

namespace {

// Quits the application when `target` has painted for the first time.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget* target) : QObject(target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

int ControlsAtStart()
{
    int n = 0;
    for (int id : {kTemplateOf<MainForm>, kTemplateOf<MediumPanel>, kTemplateOf<ShellPage>,
                   kTemplateOf<ChannelPage>, kTemplateOf<TubePage>, kTemplateOf<UBendPage>,
                   kTemplateOf<NotesPage>, kTemplateOf<BannerForm>})
        n += static_cast<int>(LoadDialogTemplate(id).controls.size());
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);
#ifdef VESCAT_BARE_DIALOG
    QDialog dlg;
    const int controls = ControlsAtStart();
    for (int i = 0; i < controls; ++i) {
        QWidget* w = (i % 2) ? static_cast<QWidget*>(new QLineEdit(&dlg))
                             : new QLabel(QStringLiteral("标签"), &dlg);
        w->setGeometry(4 + (i % 8) * 70, 4 + (i / 8) * 26, 66, 22);
    }
    dlg.resize(565, 374);
#elif defined(VESCAT_RESTORED_SESSION)
    // The folder of a kept session of a full form, written first by `--write <folder>`.
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s [--write] <session folder>\n", argv[0]);
        return 2;
    }
    if (args.size() > 2 && args.at(1) == QLatin1String("--write")) {
        CVescatDlg full;
        FillWholeForm(full);
        return CSessionKeeper(&full, args.at(2)).Save() ? 0 : 1;
    }
    // As the program starts: the read begun before the window is built, the window shown once the
    // kept form is in (or a moment has passed).
    QFuture<SessionRead> kept = CSessionKeeper::BeginRead(args.at(1));
    QElapsedTimer t;
    t.start();
    CVescatDlg dlg;
    const qint64 built = t.nsecsElapsed();
    CSessionKeeper session(&dlg, args.at(1));
    QObject::connect(&session, &CSessionKeeper::restored, &dlg, [](bool ok) {
        if (!ok)
            std::fprintf(stderr, "no session restored\n");
    });
    session.Restore(kept);
    session.AwaitRestore(150);
    if (qEnvironmentVariableIsSet("VESCAT_PROBE_TIMES"))
        std::fprintf(stderr, "window %lld us, restore %lld us\n",
                     static_cast<long long>(built / 1000),
                     static_cast<long long>((t.nsecsElapsed() - built) / 1000));
    // The probe ends at the first paint: the form written away at the close belongs to closing
    // the window, not to starting it.
    QObject::disconnect(&dlg, &CVescatDlg::closing, &session, nullptr);
#else
    CVescatDlg dlg;
#endif
    new FirstPaint(&dlg);
    dlg.show();
    app.exec();
    // The window as it was first painted, to compare the pixels of two builds.
    if (const QString shot = qEnvironmentVariable("VESCAT_PROBE_SHOT"); !shot.isEmpty())
        dlg.grab().save(shot, "PNG");
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS usage{};
    GetProcessMemoryInfo(GetCurrentProcess(), &usage, sizeof usage);
    std::fprintf(stderr, "peak working set %llu KiB\n",
                 static_cast<unsigned long long>(usage.PeakWorkingSetSize / 1024));
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak RSS %ld KiB\n", usage.ru_maxrss);
#endif
    return 0;
}
