// The game manager's course: the course record and sky dome of a race, and the reader of the
// course map file "Rail%03d.bin". The file is a 16-byte header (signature "VANT_MAP_VER" and
// the version text, "0101" for version 101) and ten sections in a fixed order, each led by
// its count, little-endian and packed. Every read is checked: a file that ends early stops with
// the read error instead of leaving fields half read, and every stop while the file is read
// names it.
#include <bit>
#include <cstring>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "vant/cSkyDoom.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kReadError;
// LoadCourse opens the map file, checks its header and hands the reader to ReadCourseSections,
// which runs the section readers one after another. Each of them wraps the same reader in its own
// cursor, so the file position is all that links them: a section that reads one byte too many or
// too few shifts everything after it. Results go into the course record, the sky dome and the
// manager's music blocks. The record must be created before loading, and so must the sky dome if
// the course has sky layers.
const char kCourseTextTooLong[] = "文字数オーバー";
using Assert::kBadData;
const char kCourseSignature[] = "VANT_MAP_VER";
constexpr s32 kHeaderSize = 16;
constexpr s32 kSignatureSize = 12;
// One byte more than the longest text, so a zero always follows it.
constexpr s32 kTextBufferSize = kCourseTextMax + 1;
constexpr u32 kLoaderPollMs = 10;

// Little-endian fields of one opened course file of map `map`; a read that falls short
// stops the game naming the file.
class cCourseCursor {
public:
    // The reader is borrowed and the cursor keeps no position of its own, so a temporary cursor or
    // several in turn can share one reader. The map number serves only to name the file in an
    // error.
    cCourseCursor(Engine::IFileReader* reader, s32 map) : m_pReader(reader), m_nMap(map) {}

    void Bytes(void* dst, u32 n) {
        // An empty text asks for 0 bytes, and the reader is then not called. Otherwise anything
        // but exactly n bytes stops the game.
        if (n > 0) {
            VANT_ASSERT_FILE(m_pReader->Read(dst, n) == n, kCourseFolder, cCourseFileName(m_nMap).m_szText);
        }
    }
    u8 U8() {
        u8 v = 0;
        Bytes(&v, 1);
        return v;
    }
    // The byte is reinterpreted as signed, so 0xFF becomes -1, which the rail section relies on
    // for "none".
    s8 S8() { return s8(U8()); }
    u16 U16() {
        u8 b[2];
        Bytes(b, 2);
        // Built from single bytes, so the host's byte order does not matter: 0x34 then 0x12 gives
        // 0x1234.
        return u16(b[0] | (b[1] << 8));
    }
    s16 S16() { return s16(U16()); }
    u32 U32() {
        u8 b[4];
        Bytes(b, 4);
        // Each byte is widened to u32 before the shift, since a top byte of 0x80 or more would not
        // fit a signed int when shifted by 24.
        return u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24);
    }
    // The bits are kept, not converted: 0x3F800000 becomes 1.0.
    f32 F32() { return std::bit_cast<f32>(U32()); }
    Engine::Math::Vector3D Vec() {
        // Separate statements fix the file order as x, y, z.
        const f32 x = F32();
        const f32 y = F32();
        const f32 z = F32();
        return {x, y, z};
    }
    // A length byte and that many bytes into a zero-filled buffer of `size`; returns the length.
    u8 Text(char* buffer, s32 size) {
        std::memset(buffer, 0, size_t(size));
        const u8 length = U8();
        // Checked before the bytes are read, so the buffer cannot overflow. The comparison is
        // strict to keep one zero as terminator: with a size of 8, length 7 passes and 8 stops.
        VANT_ASSERT(length < size, kCourseTextTooLong);
        Bytes(buffer, length);
        return length;
    }

private:
    Engine::IFileReader* m_pReader;
    s32 m_nMap;
};

// Releases the opened file however the read ends.
struct cReaderGuard {
    Engine::IFileReader* m_pReader;
    ~cReaderGuard() {
        // The guard takes the result of OpenFile before it is tested, so it may hold null.
        if (m_pReader) m_pReader->Release();
    }
};

}  // namespace

// ---- race build and teardown steps ----

void cVant_Mgr::CreateCourseData() {
    VANT_ASSERT(m_pMapData == nullptr, "既に構築されています");
    m_pMapData = new (std::nothrow) cMapData;
    VANT_ASSERT(m_pMapData != nullptr, "構築失敗");
    m_pMapData->Init();
}

// The contents are released before the record that holds them. A null record is accepted, and
// clearing the pointer lets CreateCourseData run again.
void cVant_Mgr::ReleaseCourseData() {
    FreeCourse();
    delete m_pMapData;
    m_pMapData = nullptr;
}

void cVant_Mgr::CreateSkyDoom() {
    VANT_ASSERT(m_pSkyDoom == nullptr, "既に実体があります");
    m_pSkyDoom = new (std::nothrow) cSkyDoom(this);
    VANT_ASSERT(m_pSkyDoom != nullptr, "構築失敗");
}

void cVant_Mgr::ReleaseSkyDoom() {
    if (m_pSkyDoom) {
        // The dome gives up what it holds through Release before it is deleted.
        m_pSkyDoom->Release();
        delete m_pSkyDoom;
        m_pSkyDoom = nullptr;
    }
}

// Empties the record but keeps it allocated; ReleaseCourseData is the call that deletes it.
void cVant_Mgr::FreeCourse() {
    if (m_pMapData) {
        m_pMapData->Release();
    }
}

// The section readers fetch the record through here, so loading without CreateCourseData stops
// with a message instead of using a null pointer.
cMapData* cVant_Mgr::RequireMapData() {
    VANT_ASSERT(m_pMapData != nullptr, "ポインタがNULLです");
    return m_pMapData;
}

// ---- reading the file ----

void cVant_Mgr::LoadCourse() {
    // Called for its check alone: a missing record stops the load before any file is opened.
    cMapData* map = RequireMapData();
    (void)map;
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetFileAccess() != nullptr, kReadError);
    // The loader thread sets the shared current folder before each of its loads.
    CResourceManager* loader = app->GetResourceManager();
    // Blocks the caller until the loader is idle. Otherwise the loader could change the folder
    // between SetCurrentFolder and OpenFile below.
    while (loader && loader->IsBusy()) {
        Sleep(kLoaderPollMs);
    }
    Engine::IFileAccess* files = app->GetFileAccess();
    files->SetCurrentFolder(kCourseFolder);
    const cCourseFileName name(m_nMapNo);
    const Assert::cReadingFile reading(kCourseFolder, name.m_szText);
    cReaderGuard guard{files->OpenFile(name.m_szText)};
    VANT_ASSERT_FILE(guard.m_pReader != nullptr, kCourseFolder, name.m_szText);

    char header[kHeaderSize] = {};
    cCourseCursor(guard.m_pReader, m_nMapNo).Bytes(header, kHeaderSize);
    // Only the 12 signature characters are compared; the version text follows them directly, with
    // no terminator between.
    VANT_ASSERT(std::memcmp(header, kCourseSignature, kSignatureSize) == 0, "古いマップです");
    // Any version text other than "0101" counts as version 1 and is not refused. The only effect
    // on reading is in ReadCourseRail.
    const u8 version = std::memcmp(header + kSignatureSize, "0101", 4) == 0 ? 101 : 1;
    ReadCourseSections(guard.m_pReader, version);
}

void cVant_Mgr::ReadCourseSections(Engine::IFileReader* reader, u8 version) {
    VANT_ASSERT(reader != nullptr, kReadError);
    // Stored before the sections are read, because ReadCourseRail tests it to know its layout. 101
    // still fits the signed byte.
    RequireMapData()->m_nVersion = s8(version);
    ReadCourseModels(reader);
    ReadCourseMusic(reader);
    ReadCourseCarSuffix(reader);
    ReadCourseSkyLayers(reader);
    ReadCourseStarts(reader);
    ReadCourseRails(reader);
    ReadCourseStations(reader);
    ReadCourseCameraPaths(reader);
    ReadCourseTriggers(reader);
    ReadCourseCheckPoints(reader);
}

Engine::IModelData* cVant_Mgr::LoadCourseModel(const char* name) {
    // When a loader function is set it replaces the engine path completely, and its result is
    // returned as it is.
    if (m_pfnCourseModelLoader) {
        return m_pfnCourseModelLoader(m_pCourseModelContext, name);
    }
    // Course models are loaded at once, not through the loader thread.
    CApplication* app = cGlobalAccess::GetApp();
    if (!app || !app->GetRenderer() || !app->GetFileAccess()) {
        return nullptr;
    }
    // The shared folder stays on the models afterwards. The open course file is read through its
    // reader, but a later open by name must set its own folder.
    app->GetFileAccess()->SetCurrentFolder("Vant/Model");
    return app->GetRenderer()->LoadModel(name);
}

void cVant_Mgr::ReadCourseModels(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateModels(count);
    for (s32 i = 0; i < count; ++i) {
        cMapModelData* model = map->GetModel(i);
        // The file stores the name without a terminator and Bytes adds none, so the zero after the
        // name has to come from this Clear.
        model->Clear();
        const u8 length = in.U8();
        VANT_ASSERT(length <= kCourseModelNameMax, kCourseTextTooLong);
        in.Bytes(model->m_szName, length);
        // A model that does not load stays null; the first section that uses it names it.
        model->m_pModel = LoadCourseModel(model->m_szName);
        model->SetJointCount(in.U8());
        model->SetHiddenMesh(in.U8());
        const u8 decorations = in.U8();
        cMapDecorData* decor = map->GetDecor(i);
        if (decorations > 0) {
            decor->Create(decorations);
        }
        // Above 16 no pairs follow by the format: the list keeps its count and no entries.
        if (decorations > 0 && decorations <= kCourseDecorMax) {
            // A pair takes 4 bytes, so a count of 3 reads 12. A count of 20 reads none, and the
            // next byte already belongs to the next model or section.
            for (s32 j = 0; j < decorations; ++j) {
                const s16 anime = in.S16();
                const s16 pattern = in.S16();
                decor->Set(j, anime, pattern);
            }
        }
    }
}

void cVant_Mgr::ReadCourseMusic(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    char text[kTextBufferSize];
    u8 length = in.Text(text, kTextBufferSize);
    map->SetBgmName(length, text);
    // The buffer can be reused because Text clears it first, so nothing of the first name remains.
    length = in.Text(text, kTextBufferSize);
    map->SetSubName(length, text);
    const f32 introStart = in.F32();
    const f32 loopStart = in.F32();
    // Once from the intro start to the end, then from the loop start to the end for ever.
    m_BgmBlock[0] = cStreamBlock{1, introStart, -1.0f};
    // With an intro start of 0 and a loop start of 12.5, the music plays once from 0 to its end
    // and then repeats from 12.5.
    m_BgmBlock[1] = cStreamBlock{-1, loopStart, -1.0f};
}

void cVant_Mgr::ReadCourseCarSuffix(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    char text[kTextBufferSize];
    const u8 length = in.Text(text, kTextBufferSize);
    RequireMapData()->SetCarSuffix(length, text);
}

void cVant_Mgr::ReadCourseSkyLayers(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateSkyLayers(count);
    // A course without sky layers loads without a dome; with layers, CreateSkyDoom must have run
    // before LoadCourse.
    if (count > 0) {
        VANT_ASSERT(m_pSkyDoom != nullptr, "ポインタがNULLです");
        m_pSkyDoom->Create(count);
    }
    for (s32 i = 0; i < count; ++i) {
        const u8 anime = in.U8();
        const u8 pattern = in.U8();
        const u8 values = in.U8();
        // Checked before the loop, which would otherwise write past the fixed buffer.
        VANT_ASSERT(values <= kSkyValueMax, "パラメーターの数が多すぎます");
        f32 buffer[kSkyValueMax];
        for (s32 j = 0; j < values; ++j) {
            buffer[j] = in.F32();
        }
        // Only the first `values` entries of the buffer are set, so the count has to go along with
        // it.
        map->SetSkyLayer(i, anime, pattern, values, buffer);
    }
}

void cVant_Mgr::ReadCourseStarts(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateStartPositions(count);
    for (s32 i = 0; i < count; ++i) {
        // The fields are read in separate statements because C++ does not fix the order in which
        // call arguments are evaluated. An entry is 9 bytes.
        const s16 rail = in.S16();
        const s16 lanePoint = in.S16();
        const u8 flag = in.U8();
        const f32 speed = in.F32();
        map->SetStartPosition(i, rail, lanePoint, flag, speed);
    }
}

void cVant_Mgr::ReadCourseRails(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    // This count is a signed 16-bit value, where the other sections use one byte. A negative one
    // is refused before it can size the rail array; 0 is accepted.
    const s16 count = in.S16();
    VANT_ASSERT(count >= 0, kBadData);
    RequireMapData()->CreateRails(count);
    for (s32 i = 0; i < count; ++i) {
        ReadCourseRail(reader, i);
    }
}

// Reads one rail, whose length in the file varies: the version, the base rail, the previous rail
// and the lane and object counts each decide whether more fields follow.
void cVant_Mgr::ReadCourseRail(Engine::IFileReader* reader, s32 i) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = m_pMapData;
    cRailData rail;
    cRailOffset offset;
    // Older files have no base rail field at all, so reading it there would shift the rest of the
    // rail by two bytes.
    if (map->m_nVersion > 100) {
        rail.m_nBaseRail = in.S16();
        // A negative base rail is followed directly by the position. Otherwise 24 bytes of offset
        // and rotation come first, and they are stored further down under the same test.
        if (rail.m_nBaseRail >= 0) {
            offset.m_vOffset = in.Vec();
            offset.m_vRotation = in.Vec();
        }
    }
    rail.m_vPosition = in.Vec();
    rail.m_vBend = in.Vec();
    rail.m_nModel = in.S8();
    rail.m_nPrevRail = in.S16();
    // Only a rail without a previous rail has its rotation in the file.
    if (rail.m_nPrevRail < 0) {
        rail.m_vRotation = in.Vec();
    }
    rail.m_nPoleModel = in.S8();
    rail.m_nLineModel = in.S8();
    rail.m_nSpareModel1 = in.S8();
    rail.m_vSpare1 = in.Vec();
    rail.m_nSpareModel2 = in.S8();
    rail.m_vSpare2 = in.Vec();
    rail.m_nCompanionModel = in.S8();
    const f32 scale = in.F32();
    const u32 flags = in.U32();
    // A lane or object count byte of 0x80 and above reads negative: none.
    rail.m_nLaneCount = in.S8();
    // Only the upper bound needs a check: 0xFF reads as -1, passes, and the link loop below then
    // runs zero times.
    VANT_ASSERT(rail.m_nLaneCount <= kRailLaneMax, kBadData);
    map->SetRail(i, rail);
    map->SetRailScale(i, scale);
    map->SetRailFlags(i, flags);
    if (rail.m_nBaseRail >= 0) {
        map->SetRailOffset(i, offset);
    }
    for (s32 j = 0; j < rail.m_nLaneCount; ++j) {
        const s16 nextRail = in.S16();
        const s16 nextPoint = in.S16();
        const s16 prevRail = in.S16();
        const s16 prevPoint = in.S16();
        map->SetRailLink(i, j, cRailLink(nextRail, nextPoint, prevRail, prevPoint));
    }
    const s8 objects = in.S8();
    VANT_ASSERT(objects <= kRailObjectMax, kBadData);
    if (objects > 0) {
        // The objects go into the stored rail, not the local one, so SetRail must have run before
        // this.
        cRailData* entry = map->GetRail(i);
        entry->CreateObjects(objects);
        for (s32 j = 0; j < objects; ++j) {
            cRailObjectData object;
            object.m_nCode = in.U8();
            object.m_nBone = in.U16();
            object.m_nAnime = in.S8();
            object.m_nPattern = in.S8();
            entry->SetObject(j, &object);
        }
    }
}

void cVant_Mgr::ReadCourseStations(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateStations(count);
    for (s32 i = 0; i < count; ++i) {
        char name[kTextBufferSize];
        // Text clears the whole buffer on each pass, so a short name keeps no letters of the one
        // before.
        const u8 length = in.Text(name, kTextBufferSize);
        const s8 type = in.S8();
        const s16 rail = in.S16();
        const Engine::Math::Vector3D position = in.Vec();
        const Engine::Math::Vector3D rotation = in.Vec();
        map->GetStation(i)->Set(length, name, type, rail, position, rotation);
    }
}

void cVant_Mgr::ReadCourseCameraPaths(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateCameraPaths(count);
    for (s32 i = 0; i < count; ++i) {
        cCameraPathData* path = map->GetCameraPath(i);
        const Engine::Math::Vector3D anchor = in.Vec();
        const u8 points = in.U8();
        // The path learns its point count before the points are stored by index. A path with 3
        // points takes 64 bytes: 13 for anchor and count, then 17 for each point.
        path->Set(anchor, points);
        for (s32 j = 0; j < points; ++j) {
            const Engine::Math::Vector3D position = in.Vec();
            const f32 duration = in.F32();
            const u8 easing = in.U8();
            path->SetPoint(j, position, duration, easing);
        }
    }
}

void cVant_Mgr::ReadCourseTriggers(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateEventTriggers(count);
    for (s32 i = 0; i < count; ++i) {
        const s16 rail = in.S16();
        const Engine::Math::Vector3D position = in.Vec();
        const Engine::Math::Vector3D rotation = in.Vec();
        const s8 train = in.S8();
        const u8 mode = in.U8();
        f32 params[kTriggerParamCount];
        // All parameters are in the file whatever the mode is, so every trigger has the same
        // length.
        for (f32& param : params) {
            param = in.F32();
        }
        map->GetTrigger(i)->Set(rail, position, rotation, train, mode, params);
    }
}

void cVant_Mgr::ReadCourseCheckPoints(Engine::IFileReader* reader) {
    cCourseCursor in(reader, m_nMapNo);
    cMapData* map = RequireMapData();
    const u8 count = in.U8();
    map->CreateCheckPoints(count);
    for (s32 i = 0; i < count; ++i) {
        const s16 comic = in.S16();
        const u8 type = in.U8();
        const s16 rail = in.S16();
        // The file holds position, rotation, size; the record keeps position, size, rotation.
        const Engine::Math::Vector3D position = in.Vec();
        const Engine::Math::Vector3D rotation = in.Vec();
        const Engine::Math::Vector3D size = in.Vec();
        // The three vectors have the same type, so the compiler would not notice if size and
        // rotation were swapped here.
        map->GetCheckPoint(i)->Set(comic, type, rail, position, size, rotation);
    }
}
