#pragma once

#include <chrono>
#include <functional>

class QApplication;
class QWidget;

// The program's start-up, shared by the application, the tests and the benchmarks, so that all
// of them run with the same window system choice, names and faces.

// Before the application object exists: under Wayland, where a client cannot place its windows,
// X11 (XWayland) is preferred when an X server is there, so that the medium panel can dock. An
// explicit QT_QPA_PLATFORM is left alone.
void ChooseWindowSystem();

// Once it exists: the program's names and version, the templates' faces mapped to installed
// Chinese faces, and the application font.
void SetUpApplication(QApplication& app);

// Runs `f` once, `delay` after `w` has painted for the first time (at the event loop's next turn
// for no delay): for work that the first picture of a window does not need. Nothing runs if `w`
// goes away before.
void AfterFirstPaint(QWidget* w, std::chrono::milliseconds delay, std::function<void()> f);
