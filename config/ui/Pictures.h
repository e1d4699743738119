// The program's pictures, drawn by code at any size: the tree's pictures (also the page titles'
// pictures, by the same index) and the command pictures of the menus and the tool bar.
#pragma once
#include <windows.h>

namespace gv {

inline constexpr int kTreePictureCount = 24;
inline constexpr int kCommandPictureCount = 23;

// 0 browser window, 1 framed globe, 2 yellow star, 3 two browser windows, 4 page with a red "!",
// 5 person, 6 note pad with pencil, 7 folder with globe, 8 blue letter e, 9 globe with tools,
// 10 globe with star, 11 window with toolbar, 12 globe in an orbit, 13 web page with globe,
// 14 box with green arrow, 15 monitor, 16 blue globe, 17 green check mark, 18 globe with green
// arrow, 19 red cross, 20 globe on a document, 21 red tool box, 22 clock with green arrow,
// 23 page with magnifier.
void PaintTreePicture(HDC dc, int index, int x, int y, int size);

// Command pictures by the actions' picture numbers (1 import, 4 browser, 6 export, 7 key,
// 8 save, 11 restrictions list, 12 settings, 13 Internet Options, 20 home page, 21 mail,
// 22 help); others are blank.
void PaintCommandPicture(HDC dc, int index, int x, int y, int size);

}  // namespace gv
