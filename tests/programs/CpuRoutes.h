#pragma once
// CPU routes written straight into a race's CPU driver, for the in-process races and the
// benchmarks: train `train` drives rails `first` .. `rails` − 1 in order, each point limited to
// what `limitOf(rail)` answers (an internal speed, or −1 for no limit).
#include "vant/cCPURoute.h"
#include "vant/cCPUTrain.h"

template <class LimitOf>
void FillCpuRoute(cCPUTrain* cpu, s32 train, s32 first, s32 rails, LimitOf limitOf) {
    cCPURoute* route = cpu->GetRoute(train);
    route->Release();
    const s32 count = rails - first;
    cpu->CreateRoute(train, count);
    for (s32 k = 0; k < count; ++k) {
        const s32 rail = first + k;
        cCPURoutePoint* point = route->GetPoint(k);
        point->SetRail(s16(rail));
        point->SetLimit(limitOf(rail));
    }
}
