#pragma once
// The dialog layout file: cp932 text, CR LF lines, fields separated by commas. Three header lines
// (caption, width, height / four colour numbers the game does not use / a name and the client
// offset), then one line per control, each introduced by its keyword:
//
//   PUSHBTN,id,caption,x,y,w,h        CHKBTN,id,caption,x,y,w,h       LIST,id,items,rows,x,y,w,h
//   EDITBOX,id,style,x,y,w,h,length,min,max                            TEXT,id,x,y,text up to CR
//   IMAGE / CHIP_IMAGE / SCENE / GAMESCENE / BAR,id,x,y,w,h
//
// The reader is a byte scanner: between control lines it steps one byte a turn (at most 8192
// turns) and a keyword anywhere, also inside a comment or a word, starts a control line there.
// Controls take table indices 1, 2, 3 ... in file order (at most 128), whatever their id fields
// say. The style field of an edit box is searched for the words PS_VAL, PS_SPIN, PS_LEN, PS_MAX and
// PS_FLOAT, each followed by one byte that is passed over unexamined.
//
// This file turns the bytes into control descriptions; the dialog window creates the controls
// from them, and the layout writer checks with it that what it wrote reads back as meant.
#include <cstddef>

#include "Engine/Types.h"

enum : s32 {
    kDlgPushButton,
    kDlgCheckButton,
    kDlgList,
    kDlgEditBox,
    kDlgTextLabel,
    kDlgImageView,
    kDlgChipImage,
    kDlgSceneView,
    kDlgGameSceneView,
    kDlgValueBar,
    kDlgControlKinds,
};

// The keywords in the order the reader tries them.
extern const char* const kDlgLayoutKeywords[kDlgControlKinds];

// The edit box's style words and their bits, in the order the reader tries them.
struct cDlgStyleWord {
    const char* word;
    u32 bit;
};
extern const cDlgStyleWord kDlgStyleWords[5];

enum : s32 {
    kDlgLayoutMaxBytes = 8192,
    kDlgLayoutMaxTurns = 8192,
    kDlgLayoutMaxControls = 128,
    // A field with its delimiter fits 255 bytes; a caption with its delimiter 47.
    kDlgLayoutMaxField = 254,
    kDlgLayoutMaxCaption = 46,
};
// Pixel values (sizes, positions, offsets) beyond this are refused: no window or screen is that large.
constexpr f32 kDlgLayoutMaxPixels = 1000000.0f;

struct cDlgControlDesc {
    s32 kind;
    s32 id;  // as written; the control's id comes from its place instead
    char text[256];  // the caption of a button, or the text of a label
    f32 x, y, w, h;
    s32 items, rows;  // list
    u32 style;        // edit box
    s32 length, min, max;
};

struct cDlgLayoutDesc {
    char caption[48];
    f32 width, height;
    f32 color[4];
    char name[256];
    f32 clientX, clientY;
    s32 controlCount;
    cDlgControlDesc controls[kDlgLayoutMaxControls];
};

enum : s32 {
    kDlgLayoutOk,
    kDlgLayoutTooLarge,        // over 8192 bytes
    kDlgLayoutFieldTooLong,    // a field over 255 bytes with its delimiter
    kDlgLayoutCaptionTooLong,  // a caption over 46 bytes
    kDlgLayoutBadNumber,       // a pixel value beyond ±1000000
};

struct cDlgLayoutError {
    s32 code;
    s32 line;  // 1-based line of the problem; 0 for the whole file
};

// Reads `size` bytes (never beyond them). A last line without CR LF counts as ended. False with
// the error for what the game refuses; `out` is then incomplete.
bool ParseDlgLayout(const u8* bytes, size_t size, cDlgLayoutDesc* out, cDlgLayoutError* error);

// The bits of the style words found in a style field.
u32 ParseDlgStyle(const char* field);
