// vantvoicetable: compiles the readable character voice table (JSON) into the game's
// "char_sel_vo_tbl.bin".
//   vantvoicetable <voice_table.json> <char_sel_vo_tbl.bin>
// The output is replaced only once the whole file is written.
#include "ToolMain.h"
#include "VoiceTableJson.h"
#include "VoiceTableWriter.h"

int main(int argc, char** argv) {
    return toolmain::CompileMain<voicetable::FormatError>(
        argc, argv, "vantvoicetable", "<voice_table.json> <char_sel_vo_tbl.bin>", voicetable::ParseJson,
        [](const voicetable::Table& table) { return voicetable::Validate(table); },
        [](const voicetable::Table& table, const std::filesystem::path& out) {
            return toolmain::WriteOutput("vantvoicetable", out, voicetable::Encode(table));
        });
}
