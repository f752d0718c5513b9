/* Resource numbers shared by the program's .rc and the toolkit that loads them.
   Plain defines only: the resource compiler reads this file too. */
#pragma once

#define IDI_OSTREL 1

#define IDB_GLYPH_RELOAD 101
#define IDB_GLYPH_GEAR 102
#define IDB_GLYPH_STAR 103
#define IDB_GLYPH_PAGE 104
#define IDB_GLYPH_EXECUTE 105
