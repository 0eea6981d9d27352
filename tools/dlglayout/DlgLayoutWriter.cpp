/*
 * Turns a readable JSON layout into the comma-separated text the dialog reader takes, and tests
 * the result by reading it back. ParseJson fills a Layout through the Object helper and throws at
 * the first problem of shape or type. Validate instead collects breaches of the reader's limits as
 * messages, and measures the encoded size last. Encode runs Validate, builds the bytes with
 * EncodeUnchecked, feeds them to ParseDlgLayout and compares the outcome with the Layout.
 * Captions, names and label texts become cp932 on entry, so later length checks and comparisons of
 * them work on cp932 bytes.
 */
#include "DlgLayoutWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>

#include "Dlg/DlgLayoutFile.h"
#include "Platform/TextCodec.h"

namespace dlglayout {

namespace {

using Json = nlohmann::json;

// Puts the place first, as in "layout.controls[2].rect: must be 4 numbers". Callers rely on it
// never returning: the code after a failed check goes on to use the value.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw FormatError(path + ": " + message);
}

// The reader's keyword of a type, -1 for none.
int KindOf(const std::string& type) {
    // A keyword's position in kDlgLayoutKeywords is its kind, so the table must keep the order of
    // the kDlg constants.
    for (int kind = 0; kind < kDlgControlKinds; ++kind) {
        if (type == kDlgLayoutKeywords[kind]) return kind;
    }
    return -1;
}

bool IsButton(int kind) { return kind == kDlgPushButton || kind == kDlgCheckButton; }

// ---- reading the JSON ----

class Object {
public:
    Object(const Json& json, std::string path) : m_Json(json), m_Path(std::move(path)) {
        if (!m_Json.is_object()) Fail(m_Path, "must be an object");
    }

    // A misspelt optional key is reported here; without this it would quietly leave the default in
    // place.
    void Only(std::initializer_list<const char*> known) const {
        for (const auto& item : m_Json.items()) {
            bool found = false;
            for (const char* key : known) found = found || item.key() == key;
            if (!found) Fail(m_Path + "." + item.key(), "unknown key");
        }
    }

    bool Has(const char* key) const { return m_Json.contains(key); }
    std::string PathOf(const char* key) const { return m_Path + "." + key; }

    // An absent key leaves `out` as it was, which is how the defaults set in Layout and Control
    // survive.
    void Text(const char* key, std::string& out) const {
        if (!Has(key)) return;
        const Json& value = m_Json.at(key);
        if (!value.is_string()) Fail(PathOf(key), "must be a text");
        const std::string utf8 = value.get<std::string>();
        out = Platform::Utf8ToCp932(utf8);
        // The round trip must give the source text again; a character that cp932 lacks would come
        // back changed or missing.
        if (Platform::Cp932ToUtf8(out) != utf8) Fail(PathOf(key), "has a character cp932 cannot hold");
    }

    void Int(const char* key, int& out) const {
        if (!Has(key)) return;
        const Json& value = m_Json.at(key);
        if (!value.is_number_integer()) Fail(PathOf(key), "must be a whole number");
        const long long v = value.get<long long>();
        if (v < -2147483647LL - 1 || v > 2147483647LL) Fail(PathOf(key), "does not fit an int");
        out = int(v);
    }

    // The list must hold exactly `count` numbers, and `count` must not exceed N. Elements of `out`
    // past `count` stay as they were, as does all of it when an optional key is absent.
    template <size_t N>
    void Numbers(const char* key, std::array<float, N>& out, size_t count = N, bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(PathOf(key), "is required");
            return;
        }
        const Json& value = m_Json.at(key);
        if (!value.is_array() || value.size() != count) Fail(PathOf(key), "must be " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i) {
            if (!value[i].is_number()) Fail(PathOf(key), "must be " + std::to_string(count) + " numbers");
            out[i] = value[i].get<float>();
        }
    }

    // Words are gathered as they come; CheckControl later compares them with kDlgStyleWords and
    // reports unknown ones along with the other breaches.
    void Words(const char* key, std::vector<std::string>& out) const {
        if (!Has(key)) return;
        const Json& value = m_Json.at(key);
        if (!value.is_array()) Fail(PathOf(key), "must be a list of style words");
        for (const Json& word : value) {
            if (!word.is_string()) Fail(PathOf(key), "must be a list of style words");
            out.push_back(word.get<std::string>());
        }
    }

    const Json& At(const char* key) const { return m_Json.at(key); }

private:
    // A reference, so the parsed document must outlive this Object; ParseJson keeps it in a local
    // until it returns.
    const Json& m_Json;
    std::string m_Path;
};

Control ReadControl(const Json& json, const std::string& path) {
    const Object object(json, path);
    Control c;
    // The type has to be known first: it decides which keys are allowed and which are read.
    if (!object.Has("type") || !json.at("type").is_string()) Fail(path + ".type", "is required");
    c.type = json.at("type").get<std::string>();
    const int kind = KindOf(c.type);
    if (kind < 0) Fail(path + ".type", "unknown control \"" + c.type + "\"");
    object.Int("id", c.id);
    if (IsButton(kind)) {
        object.Only({"type", "id", "caption", "rect", "comment"});
        object.Text("caption", c.text);
    } else if (kind == kDlgList) {
        object.Only({"type", "id", "items", "rows", "rect", "comment"});
        object.Int("items", c.items);
        object.Int("rows", c.rows);
    } else if (kind == kDlgEditBox) {
        object.Only({"type", "id", "style", "rect", "length", "min", "max", "comment"});
        object.Words("style", c.style);
        object.Int("length", c.length);
        object.Int("min", c.min);
        object.Int("max", c.max);
    } else if (kind == kDlgTextLabel) {
        object.Only({"type", "id", "at", "text", "comment"});
        std::array<float, 2> at{0, 0};
        object.Numbers("at", at, 2, true);
        // A label's line carries no width or height. The two 10s only fill the array; CheckControl
        // and FirstDifference pass over them for labels.
        c.rect = {at[0], at[1], 10, 10};
        object.Text("text", c.text);
        return c;
    } else {
        object.Only({"type", "id", "rect", "comment"});
    }
    object.Numbers("rect", c.rect, 4, true);
    return c;
}

// ---- writing ----

std::string Number(float v) {
    char text[64];
    // Without a precision, to_chars gives the shortest text that converts back to the same float,
    // in any locale: 480 becomes "480", 0.1f "0.1". FirstDifference compares floats with ==, so
    // rounding here would make Encode refuse good layouts.
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// Fields are joined without quoting or escaping, so a comma or line break inside one would shift
// everything after it. CheckField has to rule that out beforehand.
void Line(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) out += ',';
        out += field;
        first = false;
    }
    out += "\r\n";
}

// Joins the words with bars: PS_VAL and PS_MAX give "PS_VAL|PS_MAX". No words give an empty field,
// whose comma is still written, so the later fields keep their places.
std::string StyleField(const Control& c) {
    std::string field;
    for (const std::string& word : c.style) {
        if (!field.empty()) field += '|';
        field += word;
    }
    return field;
}

std::string ControlLine(const Control& c, int index) {
    const int kind = KindOf(c.type);
    // Any negative id takes the default, counted from 2: the first control has index 0 and gets 2,
    // the third gets 4.
    const std::string id = std::to_string(c.id >= 0 ? c.id : index + 2);
    const std::string x = Number(c.rect[0]), y = Number(c.rect[1]), w = Number(c.rect[2]), h = Number(c.rect[3]);
    std::string line;
    if (IsButton(kind)) {
        Line(line, {c.type, id, c.text, x, y, w, h});
    } else if (kind == kDlgList) {
        Line(line, {c.type, id, std::to_string(c.items), std::to_string(c.rows), x, y, w, h});
    } else if (kind == kDlgEditBox) {
        Line(line, {c.type, id, StyleField(c), x, y, w, h, std::to_string(c.length), std::to_string(c.min),
                    std::to_string(c.max)});
    } else if (kind == kDlgTextLabel) {
        // The text goes last, unlike a button's caption, so its commas have no later field to
        // displace. CheckControl allows commas for this kind alone.
        Line(line, {c.type, id, x, y, c.text});
    } else {
        Line(line, {c.type, id, x, y, w, h});
    }
    return line;
}

// ---- checking ----

bool HasAny(const std::string& text, const char* bytes) {
    // The + 1 adds the terminating NUL to the bytes searched for: ",\r\n" stands for comma, CR, LF
    // and NUL.
    return text.find_first_of(std::string_view(bytes, std::strlen(bytes) + 1)) != std::string::npos;
}

// The limit counts cp932 bytes, not characters: a two-byte character uses up two. Both checks run,
// so one field can yield two messages.
void CheckField(std::vector<std::string>& errors, const std::string& path, const std::string& text, size_t limit,
                bool commaAllowed) {
    if (HasAny(text, commaAllowed ? "\r\n" : ",\r\n")) {
        errors.push_back(path + (commaAllowed ? ": a line break or NUL ends it early" : ": a comma, line break or NUL ends it early"));
    }
    if (text.size() > limit) {
        errors.push_back(path + ": " + std::to_string(text.size()) + " bytes, the reader takes " + std::to_string(limit));
    }
}

void CheckPixels(std::vector<std::string>& errors, const std::string& path, float v) {
    // The isfinite test is needed as well as the range: a NaN compares false with everything, so
    // the range test alone would let it pass.
    if (!std::isfinite(v) || std::fabs(v) > kDlgLayoutMaxPixels) {
        errors.push_back(path + ": " + Number(v) + " is beyond the reader's ±1000000");
    }
}

void CheckControl(std::vector<std::string>& errors, const Control& c, const std::string& path) {
    const int kind = KindOf(c.type);
    if (kind < 0) {
        errors.push_back(path + ": unknown control \"" + c.type + "\"");
        // The remaining checks depend on the kind, so an unknown one ends here with a single
        // message.
        return;
    }
    if (IsButton(kind)) CheckField(errors, path + ".caption", c.text, kDlgLayoutMaxCaption, false);
    if (kind == kDlgTextLabel) CheckField(errors, path + ".text", c.text, kDlgLayoutMaxField, true);
    for (size_t i = 0; i < (kind == kDlgTextLabel ? 2u : 4u); ++i) CheckPixels(errors, path + ".rect", c.rect[i]);
    for (const std::string& word : c.style) {
        bool known = false;
        for (const cDlgStyleWord& w : kDlgStyleWords) known = known || word == w.word;
        if (!known) errors.push_back(path + ".style: unknown word \"" + word + "\"");
    }
    if (StyleField(c).size() > size_t(kDlgLayoutMaxField)) errors.push_back(path + ".style: too long");
}

// Uses the reader's own style parser, so FirstDifference compares bits with bits and needs no
// second table of values.
u32 StyleBits(const Control& c) { return ParseDlgStyle(StyleField(c).c_str()); }

// What the reader made of the bytes against what was meant.
std::string FirstDifference(const Layout& layout, const cDlgLayoutDesc& read) {
    if (layout.caption != read.caption) return "caption";
    if (layout.width != read.width || layout.height != read.height) return "size";
    if (layout.clientX != read.clientX || layout.clientY != read.clientY) return "client";
    // Must come before the loop, which indexes the reader's controls by the layout's count.
    if (size_t(read.controlCount) != layout.controls.size()) {
        return "control count (" + std::to_string(read.controlCount) + " read)";
    }
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const Control& c = layout.controls[i];
        const cDlgControlDesc& r = read.controls[i];
        const int kind = KindOf(c.type);
        const bool text = IsButton(kind) || kind == kDlgTextLabel;
        // Exact float comparison is intended: Number writes enough digits for the same value to
        // come back.
        const bool rect = r.x == c.rect[0] && r.y == c.rect[1] && (kind == kDlgTextLabel || (r.w == c.rect[2] && r.h == c.rect[3]));
        // For other kinds `list` and `edit` are simply true, so one condition below serves every
        // control.
        const bool list = kind != kDlgList || (r.items == c.items && r.rows == c.rows);
        const bool edit = kind != kDlgEditBox ||
                          (r.style == StyleBits(c) && r.length == c.length && r.min == c.min && r.max == c.max);
        if (r.kind != kind || !rect || !list || !edit || (text && c.text != r.text)) {
            return "controls[" + std::to_string(i) + "]";
        }
    }
    return "";
}

}  // namespace

Layout ParseJson(std::string_view utf8) {
    Json json;
    try {
        json = Json::parse(utf8);
    } catch (const Json::exception& e) {
        // Rethrown as FormatError so that a caller has one type to catch for syntax errors and
        // layout errors alike.
        throw FormatError(std::string("not JSON: ") + e.what());
    }
    const Object root(json, "layout");
    root.Only({"caption", "size", "color", "name", "client", "controls", "comment"});
    Layout layout;
    root.Text("caption", layout.caption);
    std::array<float, 2> size{0, 0}, client{0, 0};
    root.Numbers("size", size, 2, true);
    layout.width = size[0];
    layout.height = size[1];
    root.Numbers("color", layout.color);
    root.Text("name", layout.name);
    root.Numbers("client", client);
    layout.clientX = client[0];
    layout.clientY = client[1];
    // Without "controls" the list stays empty, and the layout is just its three header lines.
    if (root.Has("controls")) {
        const Json& controls = root.At("controls");
        if (!controls.is_array()) Fail("layout.controls", "must be a list");
        for (size_t i = 0; i < controls.size(); ++i) {
            layout.controls.push_back(ReadControl(controls[i], "layout.controls[" + std::to_string(i) + "]"));
        }
    }
    return layout;
}

std::vector<std::string> Validate(const Layout& layout) {
    std::vector<std::string> errors;
    CheckField(errors, "caption", layout.caption, kDlgLayoutMaxCaption, false);
    CheckField(errors, "name", layout.name, kDlgLayoutMaxField, false);
    for (float v : {layout.width, layout.height, layout.clientX, layout.clientY}) CheckPixels(errors, "size/client", v);
    // Colour parts only have to be finite; no range is imposed on them.
    for (float v : layout.color) {
        if (!std::isfinite(v)) errors.push_back("color: not a number");
    }
    if (layout.controls.size() > size_t(kDlgLayoutMaxControls)) {
        errors.push_back(std::to_string(layout.controls.size()) + " controls, the reader takes " +
                         std::to_string(kDlgLayoutMaxControls));
    }
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        CheckControl(errors, layout.controls[i], "controls[" + std::to_string(i) + "]");
    }
    // The size is measured only when nothing else is wrong, so its message always stands alone.
    if (errors.empty()) {
        const size_t bytes = EncodeUnchecked(layout).size();
        if (bytes > size_t(kDlgLayoutMaxBytes)) {
            errors.push_back(std::to_string(bytes) + " bytes, the reader takes " + std::to_string(kDlgLayoutMaxBytes));
        }
    }
    return errors;
}

std::vector<std::uint8_t> EncodeUnchecked(const Layout& layout) {
    std::string out;
    Line(out, {layout.caption, Number(layout.width), Number(layout.height)});
    Line(out, {Number(layout.color[0]), Number(layout.color[1]), Number(layout.color[2]), Number(layout.color[3])});
    Line(out, {layout.name, Number(layout.clientX), Number(layout.clientY)});
    for (size_t i = 0; i < layout.controls.size(); ++i) out += ControlLine(layout.controls[i], int(i));
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

std::vector<std::uint8_t> Encode(const Layout& layout) {
    const std::vector<std::string> errors = Validate(layout);
    // Only the first breach fits in the exception. A caller who wants them all calls Validate
    // beforehand, as the command line tool does.
    if (!errors.empty()) throw FormatError(errors.front());
    std::vector<std::uint8_t> bytes = EncodeUnchecked(layout);
    auto read = std::make_unique<cDlgLayoutDesc>();
    cDlgLayoutError error{};
    // The reader itself has the last word: it must accept the bytes, and FirstDifference then
    // looks for values it took otherwise than meant.
    if (!ParseDlgLayout(bytes.data(), bytes.size(), read.get(), &error)) {
        throw FormatError("the reader refuses the result at line " + std::to_string(error.line));
    }
    const std::string difference = FirstDifference(layout, *read);
    if (!difference.empty()) throw FormatError(difference + ": would read back otherwise than written");
    return bytes;
}

}  // namespace dlglayout
