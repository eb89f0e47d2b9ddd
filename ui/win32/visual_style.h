// The controls drawn as the design draws them, without the desktop's visual
// style, through UxTheme.dll from Windows' system folder.
#pragma once

#include <windows.h>

// Turns the visual style off for control: a field is then drawn sunken and a
// button raised, in three dimensions, where the style would draw them flat.
// Without UxTheme.dll in the system folder the control keeps its look.
void DrawWithoutVisualStyle(HWND control);
