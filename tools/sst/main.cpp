// vantsst: compiles a readable block list (JSON) into a stream block table ".sst".
//   vantsst <blocks.json> <out.sst>
// The output is replaced only once the whole file is written.
#include "SstJson.h"
#include "ToolMain.h"

int main(int argc, char** argv) {
    return toolmain::CompileMain<sst::FormatError>(
        argc, argv, "vantsst", "<blocks.json> <out.sst>", sst::ParseJson,
        [](const std::vector<sst::Block>& blocks) { return sst::Validate(blocks); },
        [](const std::vector<sst::Block>& blocks, const std::filesystem::path& out) {
            return toolmain::WriteOutput("vantsst", out, sst::Encode(blocks));
        });
}
