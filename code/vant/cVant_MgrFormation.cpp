// The game manager's read of the formation file at start-up.
#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/FormationFile.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kFormationFolder[] = "Vant";
const char kFormationFile[] = "train_data.bin";
const char kFormationPath[] = "Vant/train_data.bin";

// Releases the opened file however the read ends.
class cOpenedFile {
public:
    explicit cOpenedFile(Engine::IFileReader* file) : m_pFile(file) {}
    ~cOpenedFile() {
        if (m_pFile) m_pFile->Release();
    }
    // Copying is barred because two holders of one reader would each release it.
    cOpenedFile(const cOpenedFile&) = delete;
    cOpenedFile& operator=(const cOpenedFile&) = delete;

    Engine::IFileReader* Get() const { return m_pFile; }

private:
    Engine::IFileReader* m_pFile;
};

}  // namespace

void cVant_Mgr::LoadFormationInfo(cFormationInfo* table) {
    VANT_ASSERT(table != nullptr, "ポインタがNULLです");
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    Engine::IFileAccess* files = app->GetFileAccess();
    VANT_ASSERT(files != nullptr, "ポインタがNULLです");
    // OpenFile gets the bare file name, so the folder has to be set first.
    files->SetCurrentFolder(kFormationFolder);
    const Assert::cReadingFile reading(kFormationFolder, kFormationFile);
    // The holder takes the result before it is checked, which is why its destructor accepts null.
    // From here on the reader is released on leaving the function, after Read has filled the
    // caller's table.
    cOpenedFile file(files->OpenFile(kFormationFile));
    VANT_ASSERT_FILE(file.Get() != nullptr, kFormationFolder, kFormationFile);
    // The reader class gets folder and file joined as one path, unlike the calls above, which take
    // them apart.
    cFormationFileReader(file.Get(), kFormationPath).Read(table);
}
