// vantformation: compiles the readable formations (JSON) into the game's "train_data.bin".
//   vantformation <formations.json> <train_data.bin>
// The output is replaced only once the whole file is written.
#include "FormationJson.h"
#include "FormationWriter.h"
#include "ToolMain.h"

int main(int argc, char** argv) {
    return toolmain::CompileMain<formation::FormatError>(
        argc, argv, "vantformation", "<formations.json> <train_data.bin>", formation::ParseJson,
        [](const std::vector<formation::Formation>& formations) { return formation::Validate(formations); },
        [](const std::vector<formation::Formation>& formations, const std::filesystem::path& out) {
            return toolmain::WriteOutput("vantformation", out, formation::Encode(formations));
        });
}
