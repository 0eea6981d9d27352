// No race build creates the train sound manager yet, so nothing reaches these; they do nothing
// until the train sounds are written.
#include "vant/cTrainSE.h"

void cTrainSE::Create() {}
void cTrainSE::Start() {}
void cTrainSE::FadeOut(f32) {}
void cTrainSE::SetFlag(s32, u32, u8) {}
void cTrainSE::SetListener(Engine::Math::Vector3D) {}
void cTrainSE::PlaySE(s32, s32, f32, f32) {}
void cTrainSE::PlaySE3D(Engine::Math::Vector3D, s32, s32, f32, f32) {}
void cTrainSE::PlayStream3D(Engine::Math::Vector3D, s32, s32, f32, f32) {}
void cTrainSE::UpdateSE3D(Engine::Math::Vector3D, s32, s32, f32, f32) {}
void cTrainSE::SetStreamBlock(s32, s32, s32) {}
void cTrainSE::StopStream(s32, s32) {}
void cTrainSE::Update(f32) {}
