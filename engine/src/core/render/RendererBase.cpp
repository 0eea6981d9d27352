/*
 * Turns the renderer's drawing calls into DrawCall records and loads the objects they use. State
 * setters change m_State first and then record, and Record stamps the current blend mode, clip and
 * target on each call before Submit, so a call carries the state it was made under. File loaders
 * share one pattern: acquire a file access, resolve a label, read and decode, release, then warn
 * and return null on failure. System text is laid out with m_pSystemFace and m_SystemStyle, which
 * SetSystemFont replaces together.
 */
#include "render/RendererBase.h"

#include "world/WorldFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "font/BitmapFont.h"
#include "render/FileBytes.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"

namespace Engine {

namespace {

constexpr s32 kMaxTargetSide = 8192;
constexpr size_t kMaxDebugText = 16384;

// The system font's metrics at size 12, which the dialog toolkit's caret arithmetic relies on:
// 7 px per single-byte character, 13 px per double-byte character, 14 px per line.
constexpr f32 kSystemSingle = 7;
constexpr f32 kSystemDouble = 13;
constexpr f32 kSystemLine = 14;
constexpr f32 kSystemAscent = 11;
constexpr s32 kSystemBaseSize = 12;

// Advances are rounded to whole pixels: size 16 gives 9 and 17 px for single and double characters
// and 19 px per line. With a face, glyphs scale from its baked size, so a face with base size 12
// used at 24 scales by 2; without one the ascent comes from kSystemAscent instead.
LayoutStyle SystemStyle(s32 size, const FontFace* face) {
    const f32 k = f32(size) / f32(kSystemBaseSize);
    LayoutStyle style;
    style.fixedSingle = std::round(kSystemSingle * k);
    style.fixedDouble = std::round(kSystemDouble * k);
    style.lineAdvance = std::round(kSystemLine * k);
    style.fallbackSingle = style.fixedSingle;
    style.fallbackDouble = style.fixedDouble;
    if (face) {
        style.scale = f32(size) / f32(face->GetData().baseSize);
        style.ascent = face->GetData().ascent * style.scale;
    } else {
        style.ascent = std::round(kSystemAscent * k);
    }
    return style;
}

void Warn(const std::string& what) { std::fprintf(stderr, "renderer: %s\n", what.c_str()); }

}  // namespace

// A null texture keeps the default label; one that is not a Texture gets the plain label
// "texture".
TextureRef MakeTextureRef(const ITexture* texture) {
    TextureRef ref;
    ref.pointer = texture;
    if (const auto* t = dynamic_cast<const Texture*>(texture)) {
        ref.label = t->GetLabel();
    } else if (texture) {
        ref.label = "texture";
    }
    return ref;
}

RendererBase::RendererBase(std::shared_ptr<FileAccessSlot> files)
    : m_pFiles(std::move(files)), m_SystemStyle(SystemStyle(kSystemBaseSize, nullptr)) {}

RendererBase::~RendererBase() = default;

// ---- loading -------------------------------------------------------------------------------

void RendererBase::SetTextureLoadOptions(const cRenderParam* param) {
    // Null resets the options to a default cRenderParam.
    m_LoadOptions.Set(param ? *param : cRenderParam());
}

ITexture* RendererBase::LoadTexture(const char* file) {
    if (!file) {
        return nullptr;
    }
    // The access is a counted reference, released below whether or not the load works.
    IFileAccess* access = AcquireFileAccess();
    const std::string label = ResolveGamePath(access, file);
    std::vector<u8> bytes;
    std::string error;
    Image image;
    // Decoding runs only after a full read, so `error` holds the message of the step that failed.
    const bool ok = ReadWholeFile(access, file, bytes, error) && DecodeImage(bytes, image, error);
    if (access) {
        access->Release();
    }
    if (!ok) {
        Warn("LoadTexture " + label + ": " + error);
        return nullptr;
    }
    return Texture::FromImage(label, std::move(image), m_LoadOptions.Get());
}

IModelData* RendererBase::LoadModel(const char* file) {
    if (!file) {
        return nullptr;
    }
    IFileAccess* access = AcquireFileAccess();
    const std::string label = ResolveGamePath(access, file);
    std::vector<u8> bytes;
    std::string error;
    // Stays null if either the read or the parse fails, so one test below covers both.
    IModelData* model = nullptr;
    if (ReadWholeFile(access, file, bytes, error)) {
        model = World::LoadModelData(bytes, error);
    }
    if (access) {
        access->Release();
    }
    if (!model) {
        Warn("LoadModel " + label + ": " + error);
    }
    return model;
}

IWorldScene* RendererBase::CreateWorldScene(u32 capacity, u8 flag) { return World::CreateWorldScene(capacity, flag); }

// No resource file kind is defined in this game's data.
IEngineObject* RendererBase::LoadResourceFile(const char*) { return nullptr; }

// The three numbers are accepted and unused: the ".sff" header describes its pages.
IBitmapFont* RendererBase::CreateFont(const char* file, const char* pageExt, s32, s32, s32) {
    if (!file) {
        return nullptr;
    }
    IFileAccess* access = AcquireFileAccess();
    std::string error;
    std::unique_ptr<FontFace> face = LoadFontFace(access, file, pageExt ? pageExt : "", false, error);
    const std::string label = ResolveGamePath(access, file);
    if (access) {
        access->Release();
    }
    if (!face) {
        Warn("CreateFont " + label + ": " + error);
        return nullptr;
    }
    return new BitmapFont(this, label, std::move(face));
}

// The face name is not looked up: the system font is the project's own, baked into the data as
// "Font/System<size>.sff" (falling back to "Font/System12.sff"), laid out with fixed advances.
// Without that file, system text keeps its layout and records no glyphs.
void RendererBase::SetSystemFont(const char*, s32 size, s32) {
    if (size < 1) {
        size = kSystemBaseSize;
    }
    IFileAccess* access = AcquireFileAccess();
    std::string error;
    std::unique_ptr<FontFace> face =
        LoadFontFace(access, "Font/System" + std::to_string(size) + ".sff", "tga", true, error);
    // The fallback keeps the requested size, so SystemStyle scales the replacement face to it.
    // When size 12 itself was asked for, the first attempt already tried that file and is not
    // repeated.
    if (!face && size != kSystemBaseSize) {
        face = LoadFontFace(access, "Font/System12.sff", "tga", true, error);
    }
    if (access) {
        access->Release();
    }
    if (!face) {
        Warn("SetSystemFont: " + error + " (system text is laid out without glyphs)");
    }
    m_pSystemFace = std::move(face);
    // The style takes its scale and ascent from the new face, so it has to be rebuilt after the
    // face is replaced.
    m_SystemStyle = SystemStyle(size, m_pSystemFace.get());
}

ITexture* RendererBase::CreateRenderTarget(s32 width, s32 height, s32) {
    // Sides from 1 to 8192 pass, which also makes the casts to u32 below lossless. The third
    // argument is unused.
    if (width < 1 || height < 1 || width > kMaxTargetSide || height > kMaxTargetSide) {
        Warn("CreateRenderTarget: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    // Counted after the size check, so refused requests use no number; with the counter at 0, a
    // 640 by 480 target is labelled "rt1 640x480".
    const u32 n = ++m_nRenderTargets;
    return Texture::CreateRenderTarget("rt" + std::to_string(n) + " " + std::to_string(width) + "x" +
                                           std::to_string(height),
                                       u32(width), u32(height));
}

IPrimitiveBuffer* RendererBase::CreatePrimitiveBuffer(s32, s32, s32, s32, s32) { return new PrimitiveBuffer(this); }

ISpriteBatch* RendererBase::CreateSpriteBatch(s32 capacity, ITexture* texture, s32, s32, s32, s32) {
    return new SpriteBatch(this, texture, capacity);
}

// ---- drawing -------------------------------------------------------------------------------

void RendererBase::Record(DrawCall call) {
    // Stamps the state on the call, overwriting anything the caller put in these fields; a method
    // that changes state must therefore do so before it records.
    call.blendMode = m_State.blendMode;
    call.hasClip = m_State.hasClip;
    call.clip = m_State.clip;
    call.target = m_State.target;
    Submit(std::move(call));
}

void RendererBase::RecordValue(DrawOp op, s32 value, s32 value2) {
    DrawCall call;
    call.op = op;
    call.value = value;
    call.value2 = value2;
    Record(std::move(call));
}

void RendererBase::BeginFrame() { RecordValue(DrawOp::BeginFrame, 0); }

void RendererBase::EndFrame() {
    RecordValue(DrawOp::EndFrame, 0);
    // Runs after the EndFrame call has been submitted, so the hook comes behind every call of the
    // frame.
    OnFrameEnd();
}

void RendererBase::Clear(cArgbColor color) {
    DrawCall call;
    call.op = DrawOp::Clear;
    call.colors[0] = color;
    Record(std::move(call));
}

void RendererBase::SetBlendMode(s32 mode) {
    m_State.blendMode = mode;
    RecordValue(DrawOp::SetBlendMode, mode);
}

// Shared by DrawSprite and DrawSpriteEx, whose records differ only in op.
void RendererBase::RecordSprite(DrawOp op, const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src,
                                ITexture* texture, s32 angle, cPointF centre) {
    DrawCall call;
    call.op = op;
    call.dst = dst;
    call.colors[0] = color;
    call.src = src;
    call.texture = MakeTextureRef(texture);
    call.angle = angle;
    call.centre = centre;
    Record(std::move(call));
}

void RendererBase::DrawSprite(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src, ITexture* texture,
                              s32 angle, cPointF centre) {
    RecordSprite(DrawOp::DrawSprite, dst, color, src, texture, angle, centre);
}

void RendererBase::DrawSpriteEx(const Rect2D<f32>& dst, cArgbColor color, const Rect2D<f32>& src,
                                ITexture* texture, s32 angle, cPointF centre) {
    RecordSprite(DrawOp::DrawSpriteEx, dst, color, src, texture, angle, centre);
}

void RendererBase::FillRect(const Rect2D<f32>& rect, cArgbColor color) {
    DrawCall call;
    call.op = DrawOp::FillRect;
    call.dst = rect;
    call.colors[0] = color;
    Record(std::move(call));
}

void RendererBase::FillGradientRect(const Rect2D<f32>& rect, cArgbColor topLeft, cArgbColor topRight,
                                    cArgbColor bottomLeft, cArgbColor bottomRight) {
    DrawCall call;
    call.op = DrawOp::FillGradientRect;
    call.dst = rect;
    call.colors[0] = topLeft;
    call.colors[1] = topRight;
    call.colors[2] = bottomLeft;
    call.colors[3] = bottomRight;
    Record(std::move(call));
}

void RendererBase::SetClipRect(const Rect2D<s32>* rect) {
    // Null removes the clip. The call needs no rectangle of its own: Record copies the one just
    // stored, so the clip must be stored first.
    m_State.hasClip = rect != nullptr;
    m_State.clip = rect ? *rect : Rect2D<s32>(0, 0, 0, 0);
    DrawCall call;
    call.op = DrawOp::SetClipRect;
    Record(std::move(call));
}

// A clip rectangle is in the pixels of the target it was set for, so a change of target drops it.
void RendererBase::SetTarget(TextureRef target) {
    m_State.target = std::move(target);
    m_State.hasClip = false;
    m_State.clip = {0, 0, 0, 0};
}

void RendererBase::SetRenderTarget(ITexture* target) {
    // Null both for a null target and for a texture of another type, so `target` itself is tested
    // first to tell them apart.
    auto* texture = dynamic_cast<Texture*>(target);
    DrawCall call;
    call.op = DrawOp::SetRenderTarget;
    call.texture = MakeTextureRef(target);
    if (!target) {
        SetTarget(TextureRef{nullptr, "screen"});
    } else if (texture && texture->IsRenderTarget()) {
        SetTarget(call.texture);
    } else {
        // A loaded picture cannot be drawn into: the target stays as it was.
        Warn("SetRenderTarget: " + call.texture.label + " is not a render target");
    }
    // A refused target is recorded as well; its call carries the unchanged target from the state,
    // next to the asked-for texture.
    Record(std::move(call));
}

void RendererBase::ResetRenderTarget() {
    SetTarget(TextureRef{nullptr, "screen"});
    RecordValue(DrawOp::ResetRenderTarget, 0);
}

void RendererBase::SetStageState(s32 stage, s32 value) {
    // An out-of-range stage is not stored, which keeps the array access in bounds, but the call is
    // still recorded with the number as given.
    if (stage >= 0 && stage < RendererState::kStages) {
        m_State.stageStates[stage] = value;
    }
    RecordValue(DrawOp::SetStageState, stage, value);
}

void RendererBase::SetRenderStateA(s32 value) {
    // Slots 0 to 3 of renderStates belong to the setters A to D in order.
    m_State.renderStates[0] = value;
    RecordValue(DrawOp::SetRenderStateA, value);
}

void RendererBase::SetRenderStateB(s32 value) {
    m_State.renderStates[1] = value;
    RecordValue(DrawOp::SetRenderStateB, value);
}

void RendererBase::SetRenderStateC(s32 value) {
    m_State.renderStates[2] = value;
    RecordValue(DrawOp::SetRenderStateC, value);
}

void RendererBase::SetRenderStateD(s32 value) {
    m_State.renderStates[3] = value;
    RecordValue(DrawOp::SetRenderStateD, value);
}

void RendererBase::SetTexture(s32 stage, ITexture* texture) {
    DrawCall call;
    call.op = DrawOp::SetTexture;
    call.value = stage;
    call.texture = MakeTextureRef(texture);
    // The state keeps the same reference the call carries; a stage out of range is recorded
    // without being stored.
    if (stage >= 0 && stage < RendererState::kStages) {
        m_State.stageTextures[stage] = call.texture;
    }
    Record(std::move(call));
}

// ---- system text ---------------------------------------------------------------------------

LayoutResult RendererBase::LayoutSystemText(const LayoutRequest& request, std::vector<DrawQuad>* quads) const {
    // The face may be null after a failed SetSystemFont or before the first one; the style is
    // still usable, since the constructor builds one for size 12.
    return LayoutText(m_pSystemFace.get(), m_SystemStyle, request, quads);
}

void RendererBase::RecordSystemText(DrawOp op, cPointF position, cArgbColor color, std::string text) {
    DrawCall call;
    call.op = op;
    call.position = position;
    call.colors[0] = color;
    call.font = "system";
    LayoutRequest request;
    // Borrows the characters of `text`, so the string is moved into the call only after the layout
    // is done.
    request.text = text.c_str();
    request.origin = position;
    request.color = color;
    request.drawing = true;
    LayoutSystemText(request, &call.quads);
    call.text = std::move(text);
    Record(std::move(call));
}

// The text is printed as it is: a '%' in it is just a character.
void RendererBase::PrintText(cPointI position, cArgbColor color, const char* text) {
    // Null prints as empty text; the call is still recorded.
    RecordSystemText(DrawOp::PrintText, cPointF::FromInt(position), color, text ? text : "");
}

void RendererBase::PrintDebugText(s32 x, s32 y, cArgbColor color, const char* format, ...) {
    std::string text;
    if (format) {
        char buffer[kMaxDebugText];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        // vsnprintf returns the full length it wanted, so a 20000 character result is cut to the
        // 16383 that fit beside the terminating NUL. A negative return, meaning a formatting
        // error, gives empty text.
        text.assign(buffer, n < 0 ? 0 : std::min(size_t(n), sizeof(buffer) - 1));
    }
    RecordSystemText(DrawOp::PrintDebugText, {f32(x), f32(y)}, color, std::move(text));
}

}  // namespace Engine
