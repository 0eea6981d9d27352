#pragma once
// Dialog layout files as the game reads them (code/Dlg/DlgLayoutFile.h): cp932 text, every line
// ended by CR LF, three header lines and a keyword line per control. The writer refuses what the
// reader would read otherwise than meant: a comma or line break in a caption or name, a line
// break in a text, fields and captions longer than the reader's buffers, more than 128 controls,
// more than 8192 bytes, pixel values out of the reader's range, and in the end anything that does
// not read back as written.
//
// The readable source is JSON (texts in UTF-8):
//   { "caption": "見本", "size": [480, 360], "color": [224, 224, 232, 255],
//     "name": "client", "client": [0, 36],
//     "controls": [
//       {"type": "PUSHBTN", "caption": "決定", "rect": [20, 44, 100, 28]},     (also "CHKBTN")
//       {"type": "LIST", "items": 20, "rows": 6, "rect": [16, 84, 200, 204]},
//       {"type": "EDITBOX", "style": ["PS_VAL", "PS_MAX"], "rect": [...], "length": 8, "min": -5, "max": 99},
//       {"type": "TEXT", "at": [16, 48], "text": "名前, 住所"},                 (commas are fine here)
//       {"type": "IMAGE", "rect": [...]}      (also "CHIP_IMAGE", "SCENE", "GAMESCENE", "BAR")
//     ] }
// "color", "name", "client", "id" (the id field written, by default the control's own id: its
// place + 1) and "comment" may be left out.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dlglayout {

struct Control {
    std::string type;     // a keyword: PUSHBTN, CHKBTN, LIST, EDITBOX, TEXT, IMAGE, ...
    int id = -1;          // -1: the control's own id
    std::string text;     // cp932: the caption of a button, the text of a label
    std::array<float, 4> rect{0, 0, 10, 10};  // x, y, w, h (a label: x, y only)
    int items = 0, rows = 0;                  // LIST
    std::vector<std::string> style;           // EDITBOX: style words
    int length = 0, min = 0, max = 0;         // EDITBOX
};

struct Layout {
    std::string caption;  // cp932
    float width = 0, height = 0;
    std::array<float, 4> color{255, 255, 255, 255};
    std::string name = "client";  // cp932
    float clientX = 0, clientY = 0;
    std::vector<Control> controls;
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FormatError naming the place of the first problem.
Layout ParseJson(std::string_view utf8);

// Every breach of what the reader takes whole, as messages naming the place; empty = fine.
std::vector<std::string> Validate(const Layout& layout);

// The file's bytes. Throws FormatError when the layout breaks a rule of Validate, or when the
// bytes would not read back as this layout.
std::vector<std::uint8_t> Encode(const Layout& layout);

// The bytes without any check, for tests of what the reader does with them.
std::vector<std::uint8_t> EncodeUnchecked(const Layout& layout);

}  // namespace dlglayout
