// "trvctl res ...": what a built resource module holds.
//
//   trvctl res strings MODULE        every text: id, tab, text (UTF-8; \n and \t escaped)
//   trvctl res string MODULE ID      one text as it is
//   trvctl res dialogs MODULE [-c]   every dialog template: name, caption, size, font, controls
//                                    (-c: also each control: id, class, position, size, text)
//   trvctl res bitmaps MODULE        every bitmap: id, width x height, bits per pixel
//
// MODULE is a module name ("trvmeng.dll", found like any module) or a path. Exit code 0 on
// success, 1 when the module or the item is not there, 2 for a wrong command line.
#pragma once

int RunResCommand(int argc, char** argv);
