#pragma once
// The stored shaders: per group the encoded sizes and the blobs of its eight variants.
// The table and the blobs are generated at build time from the model shader template.
#include "ShaderSlots.h"

struct cShaderGroup {
    u32 m_nSize[kShaderVariantCount];
    const u8* m_pBlob[kShaderVariantCount];
};

extern const cShaderGroup g_ShaderGroups[kShaderGroupCount];
