#pragma once
// The formation file "train_data.bin": the train types of the game, little-endian and packed,
// with no signature or version. The reader fills the game manager's table of train types.
#include "Engine/IFileAccess.h"
#include "vant/Vant_Struct.h"

class cFormationFileReader {
public:
    // `name` ("Vant/train_data.bin") is what a read that falls short names when it stops the game.
    explicit cFormationFileReader(Engine::IFileReader* file, const char* name = "train_data.bin")
        : m_pFile(file), m_pName(name) {}

    // Reads the whole file into `table` (kFormationCount records, each after Init). A file that
    // ends early, names no formation, holds more formations than the table, or a name, notch,
    // model or light count beyond what a record can hold stops the game with the fatal assertion.
    void Read(cFormationInfo* table);

private:
    void ReadBytes(void* dst, u32 n);
    u8 ReadU8();
    f32 ReadF32();
    // Length byte and text; the length must fit `limit`. Returns the length.
    s32 ReadText(char* buffer, s32 limit);

    void ReadFormation(cFormationInfo* info);
    void ReadNotches(cFormationInfo* info);
    void ReadPhysics(cFormationInfo* info);
    void ReadCars(cFormationInfo* info);
    void ReadExtraModels(cFormationInfo* info);
    void ReadSounds(cFormationInfo* info);
    void ReadHeadLights(cFormationInfo* info);
    void ReadTailLamps(cFormationInfo* info);
    void ReadLightShape(cTrainSpecLight* light);

    Engine::IFileReader* m_pFile;
    const char* m_pName;
};
