// vantcpuroute: compiles one course's readable CPU routes (JSON) into the game's route files,
// one "cpu_root<map>_<train>.bin" per train, in the given folder (the pack's "Vant").
//   vantcpuroute <course.json> <output folder>
// Each file is replaced only once it is completely written.
#include "CpuRouteJson.h"
#include "CpuRouteWriter.h"
#include "ToolMain.h"

int main(int argc, char** argv) {
    return toolmain::CompileMain<cpuroute::FormatError>(
        argc, argv, "vantcpuroute", "<course.json> <output folder>", cpuroute::ParseJson,
        [](const cpuroute::Course& course) { return cpuroute::Validate(course); },
        [](const cpuroute::Course& course, const std::filesystem::path& folder) {
            for (const cpuroute::TrainRoute& route : course.trains) {
                const std::filesystem::path out = folder / cpuroute::FileName(course.map, route.train);
                if (!toolmain::WriteOutput("vantcpuroute", out, cpuroute::Encode(route.points))) return false;
            }
            return true;
        });
}
