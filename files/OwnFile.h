#pragma once

// The file rules were first written for the program's own files; they are in SafeFile.h now.
#include "files/SafeFile.h"
