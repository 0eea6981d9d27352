#pragma once
// The character voice table file "char_sel_vo_tbl.bin" (folder "Vant"), little-endian, packed:
//   16 bytes  signature "VANT_VO_TBL_0100", no terminator
//   u8        N, the number of characters
//   block A   per character: s16 reference; when negative, u8 M and M s16 voice numbers follow
//   block B   per character: its decide list, u8 L and L s16 values
//   block C   per character i, per character j (row by row): pair list (i, j), same shape
// Nothing after block C is read.
#include "Engine/IFileAccess.h"
#include "vant/cCharVoiceTbl.h"

enum : s32 { kVoiceTableSignatureSize = 16 };

extern const char kVoiceTableSignature[kVoiceTableSignatureSize + 1];
extern const char kVoiceTableFolder[];
extern const char kVoiceTableFile[];

// Reads the body of an opened table file (after the signature) into an empty table. Every field
// is read whole: a file that ends early stops the game with "ファイルが読み込めませんでした",
// and nothing is read past its end.
class cVoiceTableFileReader {
public:
    explicit cVoiceTableFileReader(Engine::IFileReader* file) : m_pFile(file) {}

    // The signature: a file too short for it stops as above, different bytes with "ファイルが違います".
    void CheckSignature();
    void ReadBody(cCharVoiceTbl* table);

private:
    void ReadBytes(void* dst, u32 n);
    u8 ReadU8();
    s16 ReadS16();
    void ReadCharacters(cCharVoiceTbl* table);
    void ReadDecideLists(cCharVoiceTbl* table);
    void ReadPairLists(cCharVoiceTbl* table);

    Engine::IFileReader* m_pFile;
};

// Opens "Vant/char_sel_vo_tbl.bin" through `files` (missing: "ファイルが読み込めませんでした"),
// checks its signature and reads it into `table`; the file is released however the read ends.
void LoadVoiceTableFile(Engine::IFileAccess* files, cCharVoiceTbl* table);
