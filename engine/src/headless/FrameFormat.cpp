// Draw records as text lines: one line per operation (plus one per quad when asked), stable
// enough for golden files.
#include <cmath>
#include <cstdio>

#include "Engine/Headless.h"

namespace Engine::Headless {

namespace {

// Whole numbers print without a decimal point and other values with at most three decimals, so
// 64.0 gives "64" and 0.25 gives "0.25".
std::string Num(f32 v) {
    char buf[48];
    // The finite test comes first and the bound of 1e9 keeps the value well inside long long,
    // because casting NaN, infinity or a huge float to an integer is undefined. Negative zero also
    // takes this path and prints as "0".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) {
        std::snprintf(buf, sizeof(buf), "%lld", static_cast<long long>(v));
        return buf;
    }
    std::snprintf(buf, sizeof(buf), "%.3f", double(v));
    std::string s = buf;
    // Trims the padding of the fixed format, from "0.250" to "0.25", and stops at the first
    // character that is not a zero.
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    return s;
}

std::string Color(cArgbColor c) {
    char buf[16];
    // Zero padding keeps every colour at eight digits, so an alpha of 0 still shows as a leading
    // "00".
    std::snprintf(buf, sizeof(buf), "%08x", c.GetARGB());
    return buf;
}

template <typename T>
std::string Rect(const Rect2D<T>& r) {
    // Integer and float rectangles both go through f32, so they read alike: a 64 by 32 box at the
    // origin gives "(0,0,64,32)".
    return "(" + Num(f32(r.x)) + "," + Num(f32(r.y)) + "," + Num(f32(r.w)) + "," + Num(f32(r.h)) + ")";
}

std::string Point(cPointF p) { return "(" + Num(p.x) + "," + Num(p.y) + ")"; }

// Printable ASCII as it is; line feeds, quotes, backslashes and every other byte escaped.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, a byte such as 0x82 is negative and would reach the hex format
        // below as ffffff82. The unsigned copy makes it "\x82".
        const u8 c = u8(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Only the first corner colour is shown; the texture appears by its label, as a pointer would
// differ from run to run.
std::string Sprite(const char* name, const DrawCall& c) {
    return std::string(name) + " dst=" + Rect(c.dst) + " color=" + Color(c.colors[0]) + " src=" + Rect(c.src) +
           " tex=" + c.texture.label + " angle=" + std::to_string(c.angle) + " centre=" + Point(c.centre);
}

std::string Text(const char* name, const DrawCall& c) {
    std::string line = name;
    // The font and the max value are printed for DrawOp::Text alone; the two print operations
    // share the rest of the line.
    if (c.op == DrawOp::Text) {
        line += " font=" + c.font;
    }
    line += " at=" + Point(c.position) + " color=" + Color(c.colors[0]);
    if (c.op == DrawOp::Text) {
        line += " max=" + std::to_string(c.value);
    }
    // The glyph count is the number of quads, which can differ from the number of bytes in the
    // text.
    return line + " glyphs=" + std::to_string(c.quads.size()) + " " + Quote(c.text);
}

std::string Describe(const DrawCall& c) {
    // There is no default label, so a compiler can warn about an operation without a case; a value
    // outside the enum falls through to "?".
    switch (c.op) {
        case DrawOp::BeginFrame: return "BeginFrame";
        case DrawOp::EndFrame: return "EndFrame";
        case DrawOp::Clear: return "Clear " + Color(c.colors[0]);
        case DrawOp::SetBlendMode: return "SetBlendMode " + std::to_string(c.value);
        case DrawOp::DrawSprite: return Sprite("DrawSprite", c);
        case DrawOp::DrawSpriteEx: return Sprite("DrawSpriteEx", c);
        case DrawOp::FillRect: return "FillRect dst=" + Rect(c.dst) + " color=" + Color(c.colors[0]);
        case DrawOp::FillGradientRect:
            return "FillGradientRect dst=" + Rect(c.dst) + " colors=" + Color(c.colors[0]) + "," +
                   Color(c.colors[1]) + "," + Color(c.colors[2]) + "," + Color(c.colors[3]);
        case DrawOp::SetClipRect: return "SetClipRect " + (c.hasClip ? Rect(c.clip) : std::string("none"));
        // A null texture pointer stands for the screen, and the label is used only when a texture
        // is set.
        case DrawOp::SetRenderTarget: return "SetRenderTarget " + (c.texture.pointer ? c.texture.label : "screen");
        case DrawOp::ResetRenderTarget: return "ResetRenderTarget";
        case DrawOp::SetStageState:
            return "SetStageState " + std::to_string(c.value) + " " + std::to_string(c.value2);
        case DrawOp::SetRenderStateA: return "SetRenderStateA " + std::to_string(c.value);
        case DrawOp::SetRenderStateB: return "SetRenderStateB " + std::to_string(c.value);
        case DrawOp::SetRenderStateC: return "SetRenderStateC " + std::to_string(c.value);
        case DrawOp::SetRenderStateD: return "SetRenderStateD " + std::to_string(c.value);
        case DrawOp::SetTexture: return "SetTexture " + std::to_string(c.value) + " " + c.texture.label;
        case DrawOp::Text: return Text("Text", c);
        case DrawOp::PrintText: return Text("PrintText", c);
        case DrawOp::PrintDebugText: return Text("PrintDebugText", c);
        // Gives just the number of quads; their contents appear only when FormatCall is asked for
        // them.
        case DrawOp::SpriteBatch:
            return "SpriteBatch tex=" + c.texture.label + " quads=" + std::to_string(c.quads.size());
        case DrawOp::CommitPrimitives: return "CommitPrimitives " + std::to_string(c.value);
    }
    return "?";
}

}  // namespace

// The result ends in a line feed in both modes, which lets FormatFrame join records without a
// separator. Quad lines are indented by two spaces under their operation.
std::string FormatCall(const DrawCall& call, bool withQuads) {
    std::string out = Describe(call) + "\n";
    if (withQuads) {
        for (const DrawQuad& q : call.quads) {
            out += "  quad dst=" + Rect(q.dst) + " src=" + Rect(q.src) + " color=" + Color(q.color) + "\n";
        }
    }
    return out;
}

std::string FormatFrame(const std::vector<DrawCall>& calls, bool withQuads) {
    std::string out;
    for (const DrawCall& call : calls) {
        out += FormatCall(call, withQuads);
    }
    return out;
}

}  // namespace Engine::Headless
