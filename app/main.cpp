/*
 * Chooses the window system before constructing the application, then runs it.
 */
#include "app/VescatApp.h"
#include "platform/Startup.h"

int main(int argc, char** argv)
{
    ChooseWindowSystem();
    CVescatApp app(argc, argv);
    return app.InitInstance();
}
