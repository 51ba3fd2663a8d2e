// The program's icon "TANDRELL": two folders with arrows from each to the other.
// Made by desktop/make_icon_xpm.py; change the drawing there.

#include "resources/tandrell_icon.h"

namespace tandrell {

// Read as XPM data: the first string gives width, height, number of colours and characters per
// pixel (32, 32, 7, 1). The next seven strings each map one character to a colour, with the blank
// mapped to None, which is transparent. The last 32 strings are the rows from top to bottom, each
// exactly 32 characters drawn only from those seven. A loader reads by the header's numbers, so
// the size and colour count must match the lines that follow.
const char* const kTandrellIconXpm[] = {
    "32 32 7 1",
    "  c None",
    "k c #5A3D0A",
    "o c #D9961C",
    "y c #F5C842",
    "l c #FCE79A",
    "b c #2472D8",
    "d c #0F3C80",
    "                                ",
    "  kkkkkk                        ",
    " kooooook                       ",
    " kkkkkkkkkkkkkkkkk              ",
    " koooooooooooooook              ",
    " kkkkkkkkkkkkkkkkk ddddddddd    ",
    " klllllllllllllllk dbbbbbbbd    ",
    " kyyyyyyyyyyyyyyyk dbbbbbbbd    ",
    " kyyyyyyyyyyyyyyyk ddddddbbd    ",
    " kyyyyyyyyyyyyyyyk      dbbd    ",
    " kyyyyyyyyyyyyyyyk   ddddbbdddd ",
    " kyyyyyyyyyyyyyyyk   dbbbbbbbbd ",
    " kyyyyyyyyyyyyyyyk   ddbbbbbbdd ",
    " kkkkkkkkkkkkkkkkk    ddbbbbdd  ",
    "                       ddbbdd   ",
    "                        dddd    ",
    "    dddd                        ",
    "   ddbbdd                       ",
    "  ddbbbbdd     kkkkkk           ",
    " ddbbbbbbdd   kooooook          ",
    " dbbbbbbbbd   kkkkkkkkkkkkkkkkk ",
    " ddddbbdddd   koooooooooooooook ",
    "    dbbd      kkkkkkkkkkkkkkkkk ",
    "    dbbdddddd klllllllllllllllk ",
    "    dbbbbbbbd kyyyyyyyyyyyyyyyk ",
    "    dbbbbbbbd kyyyyyyyyyyyyyyyk ",
    "    ddddddddd kyyyyyyyyyyyyyyyk ",
    "              kyyyyyyyyyyyyyyyk ",
    "              kyyyyyyyyyyyyyyyk ",
    "              kyyyyyyyyyyyyyyyk ",
    "              kkkkkkkkkkkkkkkkk ",
    "                                ",
};

}  // namespace tandrell
