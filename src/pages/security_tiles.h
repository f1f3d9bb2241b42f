// The 24 tiles of the patch position and of the watermark map (owner-drawn buttons 12150 to
// 12173, six columns and four rows; tile n is button 12149 + n) and the key tile 12179.
#pragma once

#include "plat/user.h"

#define SECURITY_FIRST_TILE 12150
#define SECURITY_LAST_TILE 12173
#define SECURITY_KEY_TILE 12179
#define SECURITY_TILES 24

// The tile number 1 to 24 of a control id, or 0.
int SecurityTileNumber(int controlId);

// Draws a tile: the "on" or "off" bitmap of the look and DpiClass (the "on" one a pixel right and
// down) with the tile number centred over it unless numbered is FALSE.
void DrawSecurityTile(const DRAWITEMSTRUCT* item, BOOL on, BOOL numbered, BOOL modern, int dpiClass);
