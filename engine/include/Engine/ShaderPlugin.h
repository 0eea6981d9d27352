#pragma once
// The model-shader plug-in boundary. "shaderpack.ssp" picks one of its 128 stored model shaders
// by seven material flag bytes and has the engine's own plug-in "Common.ssp" decode it into a
// buffer; the engine compiles the result with OpenGL (GLSL 330 core).
#include "Engine/Types.h"

#ifndef VANT_PLUGIN_EXPORT
#define VANT_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

namespace Engine {

// What each of the seven flag bytes switches on (a byte counts only as zero or non-zero).
enum ModelShaderFlag : u32 {
    kShaderFlagSkinning = 0,          // vertices blended by up to four bones
    kShaderFlagTexture = 1,           // the material colour is modulated by a texture
    kShaderFlagVertexColour = 2,      // ... and by a per-vertex colour
    kShaderFlagDirectionalLight = 3,  // ambient plus one directional light
    kShaderFlagPointLights = 4,       // ambient plus up to six point lights
    kShaderFlagFog = 5,               // linear fog by view depth (+z ahead, left-handed)
    kShaderFlagAlphaTest = 6,         // fragments below an alpha reference are discarded
};
inline constexpr u32 kModelShaderFlagCount = 7;

// Size of the plug-in's one output buffer; no decoded shader is larger.
inline constexpr u32 kModelShaderBufferSize = 0x80000;

// A decoded shader is the vertex stage, then this line, then the fragment stage.
inline constexpr char kModelShaderStageSeparator[] = "//@fragment\n";

// Interface of every variant (only what its flags need is declared):
//   attributes: 0 aPosition vec3, 1 aNormal vec3 (lit), 2 aTexCoord vec2 (texture),
//               3 aColour vec4 (vertex colour), 4 aBoneIndices uvec4 and 5 aBoneWeights vec4 (skinning)
//   vertex:     uWorld, uView, uProjection (mat4, uploaded as the engine stores its row-vector
//               matrices), uBones[kModelShaderMaxBones] (skinning), uMaterialColour vec4 (handed
//               on unchanged to the fragment stage, so a new colour leaves that stage's state alone)
//   fragment:   uTexture sampler2D (texture), uAmbientColour vec3 (lit),
//               uLightDirection and uLightColour vec3 (directional; the direction the light travels),
//               uPointLightCount int, uPointLightPosition[6] and uPointLightColour[6] vec3,
//               uPointLightRange[6] float (point lights), uFogColour vec3, uFogNear and uFogFar float
//               (fog), uAlphaReference float (alpha test); output oColour at location 0.
inline constexpr u32 kModelShaderMaxBones = 64;
inline constexpr u32 kModelShaderMaxPointLights = 6;

// Export of "shaderpack.ssp": fills *buffer and *size with the decoded shader of the flags.
// The buffer is the plug-in's one static buffer, overwritten by every call: copy it at once.
using GetModelShaderBufferFn = bool (*)(const u8* flags, void** buffer, u32* size);
inline constexpr char kGetModelShaderBufferExport[] = "GetModelShaderBuffer";

// Export of "Common.ssp": decodes a stored shader. *size holds the capacity of output on entry
// and the decoded length on success; false (with *size 0) when the blob is bad or too large.
using ShaderDecodeFn = bool (*)(void* output, u32* size, const void* blob, u32 blobSize);
inline constexpr char kShaderDecodeExport[] = "ShaderDecode";
inline constexpr char kShaderDecoderLibrary[] = "Common.ssp";

}  // namespace Engine

extern "C" {
VANT_PLUGIN_EXPORT bool GetModelShaderBuffer(const u8* flags, void** buffer, u32* size);
VANT_PLUGIN_EXPORT bool ShaderDecode(void* output, u32* size, const void* blob, u32 blobSize);
}
