/*
 * Runs the game's comic loader on bytes held in memory and records what it asks for. LoadScript
 * stores the bytes under the path the game uses, loads them into a COMIC_DATA and then has the
 * script's resources requested, with one sink taking the requests of both steps. LoadScriptFails
 * takes the same path but turns a fatal stop into its message.
 */
#include "ComicFakes.h"

#include <cstring>

#include "ComicScript.h"
#include "Core/ComicScriptFile.h"
#include "Core/cResRequest.h"
#include "vant/cVant_Mgr.h"
#include "support/FatalCatcher.h"

namespace {

// Reads straight from the owner's stored bytes, so the MemoryFiles must outlive it and its entry
// must not be replaced while it is open. AddRef does not count: the first Release deletes the
// reader.
class MemoryFile final : public Engine::IFileReader {
public:
    MemoryFile(const std::vector<std::uint8_t>& bytes, MemoryFiles* owner) : m_Bytes(bytes), m_pOwner(owner) {}
    s32 Release() override {
        ++m_pOwner->m_nClosed;
        delete this;
        return 0;
    }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_Bytes.size()); }
    u32 Read(void* dst, u32 n) override {
        // Cut to what is left: with 10 bytes and the position at 8, a read of 4 gives 2, and the
        // next gives 0.
        const u32 count = std::min<u32>(n, u32(m_Bytes.size() - m_nPos));
        if (count > 0) std::memcpy(dst, m_Bytes.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }

private:
    const std::vector<std::uint8_t>& m_Bytes;
    MemoryFiles* m_pOwner;
    u32 m_nPos = 0;
};

}  // namespace

Engine::IFileReader* MemoryFiles::OpenFile(const char* name) {
    // The current folder and the name are joined with a slash, and the result must equal the path
    // given to Put exactly.
    const auto it = m_files.find(m_Folder + "/" + name);
    if (it == m_files.end()) return nullptr;
    ++m_nOpened;
    return new MemoryFile(it->second, this);
}

void RecordingSink::CollectCutInIds(s32 n, s32* out) {
    // Slots that no script fills stay -1. The one count is handed on from script to script.
    std::vector<f32> values(size_t(n), -1.0f);
    s32 count = 0;
    for (const COMIC_DATA* data : m_Scripts) data->CollectOperands(68, 0, &count, values.data(), n);
    for (s32 k = 0; k < n; ++k) out[k] = s32(values[size_t(k)]);
}

// Takes over the request and deletes it, so everything a test looks at later is copied first. The
// slot is the address the loaded resource would be written to, null for other kinds.
void RecordingSink::PushRequest(cResRequest* request) {
    void* slot = nullptr;
    switch (request->m_nKind) {
        case cResRequest::kKindTexture: slot = request->m_ppTexture; break;
        case cResRequest::kKindSound: slot = request->m_ppSound; break;
        case cResRequest::kKindStream: slot = request->m_ppStream; break;
        default: break;
    }
    m_Requests.push_back({request->m_nKind, request->m_szFolder, request->m_szFile, request->m_RenderParam.m_nMode,
                          request->m_nArgs[0], slot});
    delete request;
}

std::string Utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

std::vector<std::uint8_t> AssembleUtf8(const char8_t* source) { return comic::Assemble(Utf8(source)); }

std::unique_ptr<LoadedScript> LoadScript(const std::vector<std::uint8_t>& bytes, s32 number) {
    auto loaded = std::make_unique<LoadedScript>();
    char name[32];
    std::snprintf(name, sizeof name, "Vant/Comic/Comic%03d.bin", number);
    loaded->files.Put(name, bytes);
    ComicScriptFile::Load(&loaded->files, 0, number, loaded->data.get(), &loaded->sink);
    cVant_Mgr::RequestComicResources(loaded->data.get(), &loaded->sink);
    return loaded;
}

// The path must match the one LoadScript builds; number 7 ends in Comic007.bin.
std::string InScriptFile(const std::string& message, s32 number) {
    char path[48];
    std::snprintf(path, sizeof path, " : Vant/Comic/Comic%03d.bin", number);
    return message + path;
}

std::string LoadScriptFails(const std::vector<std::uint8_t>& bytes, s32 number) {
    // Must be in place before the load starts, since it makes a fatal stop arrive as the
    // FatalError caught below.
    ScopedFatalThrow fatal;
    try {
        LoadScript(bytes, number);
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}
