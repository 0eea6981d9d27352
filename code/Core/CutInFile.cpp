/*
 * Fills a list of cut-ins from their numbered files and queues the face pictures and voices they
 * name. Load runs the steps in a fixed order: Init prepares the list, ReadFiles sets up each item
 * from its file, and RequestResources uses the face and voice numbers read there.
 */
#include "Core/CutInFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "Core/Assert.h"
#include "Core/cFileBytes.h"
#include "Core/cResRequest.h"

namespace {

const char kCannotOpen[] = "ファイルが開けませんでした";

}  // namespace

namespace CutInFile {

void Load(Engine::IFileAccess* files, cFVT* list, cComicLoadSink* sink) {
    list->Init(sink);
    ReadFiles(files, list);
    RequestResources(list, sink);
}

void ReadFiles(Engine::IFileAccess* files, cFVT* list) {
    files->SetCurrentFolder(kFolder);
    for (s32 i = 0; i < list->GetCount(); ++i) {
        char fileName[32];
        // Id 7 gives "007.fvt". The name is relative to the folder set before the loop.
        std::snprintf(fileName, sizeof fileName, "%03d.fvt", list->GetId(i));
        Engine::IFileReader* file = files->OpenFile(fileName);
        // Refused before anything is read from it.
        VANT_ASSERT(file != nullptr, kCannotOpen);
        cFileBytes bytes;
        bytes.Load(file, fileName);
        // The reader can go before parsing, since Read works on the bytes alone.
        file->Release();
        Read(bytes, list->GetItem(i));
    }
}

void Read(cFileBytes& bytes, cFVTItem* item) {
    char signature[kSignatureSize] = {};
    bytes.ReadBytes(signature, kSignatureSize);
    VANT_ASSERT(std::memcmp(signature, kSignature, kSignatureSize) == 0, kCannotOpen);
    const s16 face = bytes.ReadS16();
    const u8 kind = bytes.ReadU8();
    const s16 voice = bytes.ReadS16();
    const s16 length = bytes.ReadS16();
    // Without text the file's terminator is not read either, and the item gets a null text with
    // the length as stored, negative or 0.
    if (length <= 0) {
        item->Setup(face, kind, voice, length, nullptr);
        return;
    }
    // The text and its terminator.
    std::unique_ptr<char[]> text(new (std::nothrow) char[size_t(length) + 1]());
    VANT_ASSERT(text != nullptr, "構築失敗");
    // A length of 5 reads 6 bytes into a buffer of 6. The length is widened before the 1 is added,
    // so 32767 does not overflow.
    bytes.ReadBytes(text.get(), u32(length) + 1);
    item->Setup(face, kind, voice, length, text.get());
}

void RequestResources(cFVT* list, cComicLoadSink* sink) {
    cRenderParam param;
    param.SetKind(1);
    for (s32 i = 0; i < list->GetCount(); ++i) {
        cFVTItem* item = list->GetItem(i);
        char fileName[32];
        // A negative number means no face, while 0 is a real one: "FACE000.bmp". The request
        // carries the address of the item's slot, so the item must outlive it.
        if (item->GetFaceNo() >= 0) {
            std::snprintf(fileName, sizeof fileName, "FACE%03d.bmp", item->GetFaceNo());
            sink->PushRequest(new cResRequest(kFolder, fileName, param, item->GetFaceSlot()));
        }
        if (item->GetVoiceNo() >= 0) {
            std::snprintf(fileName, sizeof fileName, "VO%04d.wav", item->GetVoiceNo());
            sink->PushRequest(new cResRequest(kFolder, fileName, param, item->GetVoiceSlot()));
        }
    }
}

}  // namespace CutInFile
