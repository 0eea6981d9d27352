// No race build creates the CPU driver yet, so nothing reaches this; it decides nothing until
// the CPU driver is written.
#include "vant/cCPUTrain.h"

void cCPUTrain::Drive(s32, f32) {}
