// The layout of a pack appended to the viewer's program (PACKVIEW.EXE) by
// dusk-pack, which writes it without a compiler: the program's image ends in
// a paragraph that holds APPENDED_PACK_MARK; the pack table follows it at
// once, with its labels, its pages and its sign-off, all inside the program's
// own segment, so that its pointers are offsets there; the images follow,
// each at a paragraph of its own, named by far references that the EXE's
// relocation table completes at load time. The offsets are those of the
// structures of pc/pack.h as the real-mode build lays them out (4-byte
// pointers and far references); the program checks them when it is built.
#ifndef PC_DOS_APPENDED_PACK_H
#define PC_DOS_APPENDED_PACK_H

#define APPENDED_PACK_MARK "dusk pack here:"  // 15 characters and the NUL: one paragraph
#define APPENDED_PACK_MARK_BYTES 16

#define PACK_TABLE_BYTES 32
#define PACK_TABLE_MENU_IMAGE 0
#define PACK_TABLE_MENU_ROWS_STORED 4
#define PACK_TABLE_ATTR_SELECTED 6
#define PACK_TABLE_ATTR_UNSELECTED 7
#define PACK_TABLE_LABEL_COUNT 8
#define PACK_TABLE_LABELS 12
#define PACK_TABLE_HOME_LABEL 16
#define PACK_TABLE_END_LABEL 17
#define PACK_TABLE_PAGE_COUNT 18
#define PACK_TABLE_PAGES 20
#define PACK_TABLE_SIGN_OFF 24
#define PACK_TABLE_SIGN_OFF_LENGTH 28
#define PACK_TABLE_PAGE_ALONE 30

#define PACK_LABEL_BYTES 8  // col, row, width, page, left, right, up, down

#define PACK_PAGE_BYTES 28
#define PACK_PAGE_IMAGE 0
#define PACK_PAGE_HEIGHT 4
#define PACK_PAGE_FAST_GLIDES 6
#define PACK_PAGE_LOOK 7
#define PACK_PAGE_FONT 8
#define PACK_PAGE_FONT_LINES 12
#define PACK_PAGE_FONT_CHARACTERS 14
#define PACK_PAGE_PALETTE 16
#define PACK_PAGE_WIDTH 20
#define PACK_PAGE_PANEL 24

#define PACK_PALETTE_BYTES 48  // 16 colours of 3 components

#endif
