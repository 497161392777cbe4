// The program itself (CVescatApp), over the data folder its environment names. "type TEXT" types
// TEXT in place of the shell pressure once the window runs and says "typed"; then it runs until it
// is ended from outside. "show" says the shell pressure and the title the start restored, and
// ends.
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <iostream>

#include "TestSupport.h"
#include "app/Session.h"
#include "app/VescatApp.h"
#include "app/VescatDlg.h"

int main(int argc, char** argv)
{
    ChooseWindowSystem();
    CVescatApp app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    return app.InitInstance([mode, text](CVescatDlg& dlg, CSessionKeeper& session) {
        auto* pressure = dlg.Item<QLineEdit>(MainForm::ShellPressure);
        const auto run = [&dlg, pressure, mode, text] {
            if (mode == QStringLiteral("show")) {
                std::cout << pressure->text().toStdString() << '\n'
                          << ShownTitle(dlg).toStdString() << std::endl;
                QCoreApplication::exit(0);
                return;
            }
            pressure->selectAll();
            QTest::keyClicks(pressure, text);
            std::cout << "typed" << std::endl;
        };
        // Once the kept form is in: a slow read may come after the window.
        if (session.RestoreDone())
            QTimer::singleShot(0, &dlg, run);
        else
            QObject::connect(&session, &CSessionKeeper::restored, &dlg, run, Qt::QueuedConnection);
    });
}
