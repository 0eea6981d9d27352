#pragma once
// The program-wide fatal assertion. Every consistency check of the game ends here: a stop box
// captioned "ERROR" with the (cp932) message, the source line and file on the error output,
// and the program stops. It never retries or repairs.
//
// While a game file is read (and while its data is checked after the read), a cReadingFile
// scope names it: every stop of that thread then ends its message with " : <folder>/<file>",
// so that a modder learns which file is damaged, not only which check refused it.

namespace Assert {

using Handler = void (*)(const char* message, int line, const char* file);

// Stops the program. An installed handler runs first; should it return, the program still stops.
// Inside a cReadingFile scope of this thread the message is followed by " : <folder>/<file>".
[[noreturn]] void Fail(const char* message, int line, const char* file);

// Stops with "ファイルが読み込めませんでした : <folder>/<file>" (just the file when the folder is
// empty or null), so that the stop names the file that could not be read. It names its own file
// only, whatever scope is open.
[[noreturn]] void FailFile(const char* folder, const char* file, int line, const char* source);

// Installs a handler (null restores the plain stop) and returns the previous one.
Handler SetHandler(Handler handler);

// The game file the calling thread reads while the scope lives. Scopes nest: the innermost names
// the file, and its end gives the name back to the one around it. Each thread has its own (the
// loader thread reads comic scripts while the main thread reads other files). The folder and
// file texts are kept by address: they must outlive the scope.
class cReadingFile {
public:
    cReadingFile(const char* folder, const char* file);
    // A file named by a pattern with one number ("Comic%03d.bin"), put together only should a
    // stop name it: for scopes opened every frame.
    cReadingFile(const char* folder, const char* fileFormat, int number);
    ~cReadingFile();
    cReadingFile(const cReadingFile&) = delete;
    cReadingFile& operator=(const cReadingFile&) = delete;

    const char* GetFolder() const { return m_pFolder; }
    // Writes the file's name into `out` (at most `size` bytes with the terminator).
    void FormatFile(char* out, int size) const;

private:
    const cReadingFile* m_pOuter;
    const char* m_pFolder;
    const char* m_pFile;  // the name, or its pattern when numbered
    bool m_bNumbered = false;
    int m_nNumber = 0;
};

// The stop messages many game files share (a file takes the ones it uses with `using`).
inline constexpr char kBadParameter[] = "パラメーターが異常です";
inline constexpr char kBadData[] = "データが異常です";
inline constexpr char kBadFile[] = "ファイルが異常です";
inline constexpr char kReadError[] = "ファイルが読み込めませんでした";
inline constexpr char kBuildFailed[] = "構築失敗";

}  // namespace Assert

#define VANT_ASSERT(cond, msg)                                  \
    do {                                                        \
        if (!(cond)) ::Assert::Fail((msg), __LINE__, __FILE__); \
    } while (0)

#define VANT_FATAL(msg) ::Assert::Fail((msg), __LINE__, __FILE__)

// A data file of the game that cannot be opened or read whole: the stop names it.
#define VANT_ASSERT_FILE(cond, folder, file)                            \
    do {                                                                \
        if (!(cond)) ::Assert::FailFile((folder), (file), __LINE__, __FILE__); \
    } while (0)
