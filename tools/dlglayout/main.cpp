// vantdlglayout: compiles a readable dialog layout (JSON) into the game's layout text file.
//   vantdlglayout <layout.json> <Layout.txt>
// The output is replaced only once the whole file is written.
#include "DlgLayoutWriter.h"
#include "ToolMain.h"

int main(int argc, char** argv) {
    return toolmain::CompileMain<dlglayout::FormatError>(
        argc, argv, "vantdlglayout", "<layout.json> <Layout.txt>", dlglayout::ParseJson,
        [](const dlglayout::Layout& layout) { return dlglayout::Validate(layout); },
        [](const dlglayout::Layout& layout, const std::filesystem::path& out) {
            return toolmain::WriteOutput("vantdlglayout", out, dlglayout::Encode(layout));
        });
}
