/*
 * Runs a built program under xvfb-run in a forked child and turns what it leaves behind into
 * values a test can check. RunInWindow passes the options on as environment variables, sends the
 * child's output to two files in the start folder and reads them back once WaitForRun has reaped
 * the child. While the child runs, the output file is also polled, so that a run can be ended
 * early when the awaited lines are there. For a close run the same test binary is started a second
 * time inside the virtual display, where it ends up in CloseGameWindow. The picture and sample
 * readers work afterwards on the files the run wrote.
 */
#include "WindowRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#ifdef VANT_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "BattleData.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string; WaitForRun relies on this when it polls
// before the child has created its output file.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process below `parent` (xvfb-run's shell) that runs `program`; 0 when there is none.
pid_t FindChildRunning(pid_t parent, const std::string& program) {
    // For example "vant_course_view" has 16 characters and is looked up as "vant_course_vie".
    const std::string name = program.substr(0, 15);  // the kernel keeps 15 characters of a name
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pidText, comm, state;
        pid_t ppid = 0;
        // The stat line starts with pid, name in parentheses, state and parent pid. A process that
        // ended since the listing fails the reads and is passed over.
        if (stat >> pidText >> comm >> state >> ppid && ppid == parent && comm == "(" + name + ")") {
            return static_cast<pid_t>(std::stol(id));
        }
    }
    return 0;
}

// Waits for the run to end; once `quitAfter` is all in the output, asks the program to quit.
bool WaitForRun(pid_t pid, const WindowRunOptions& options, const fs::path& outPath, int& status, rusage& usage) {
    // With no lines to wait for, the flag starts true and the first wait4 simply blocks until the
    // run ends.
    bool quitAsked = options.quitAfterLines.empty();
    for (;;) {
        // With WNOHANG a result of 0 means the child is still running; -1 is an error and ends the
        // wait as a failure.
        const pid_t done = wait4(pid, &status, quitAsked ? 0 : WNOHANG, &usage);
        if (done == pid) return true;
        if (done != 0) return false;
        usleep(100000);
        if (FirstMissingInOrder(ReadAll(outPath), options.quitAfterLines).empty()) {
            const pid_t game = FindChildRunning(pid, fs::path(options.program).filename().string());
            // The signal goes to the program, not to xvfb-run, which stays to take down the X
            // server and pass on the exit status. If the program is not found or the signal fails,
            // the flag stays false and the next poll tries again.
            if (game > 0 && kill(game, SIGTERM) == 0) quitAsked = true;
        }
    }
}

}  // namespace

bool IsXvfbAvailable() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// The root folder must exist and not yet hold "Vant_Data", or the symlink fails and the result is
// false. The pack is extracted before the battle files are merged, because the merge looks at the
// unpacked files to decide what to add.
bool PrepareBattleFolder(const std::string& rootName) {
    const fs::path root = rootName;
    const fs::path bin = VANT_BIN_DIR;
    std::error_code error;
    fs::create_symlink(bin / "Vant_Data", root / "Vant_Data", error);
    const std::string pack = (bin / "vantpack").string();
    const std::string extract = pack + " extract " + (bin / "Vant_Rpg").string() + " " + (root / "Vant_Rpg").string();
    const std::string list = pack + " list " + (bin / "Vant_Data").string() + " > " + (root / "data.txt").string();
    if (error || std::system((extract + " > /dev/null").c_str()) != 0 || std::system(list.c_str()) != 0) {
        return false;
    }
    std::set<std::string> inDataPack;
    std::ifstream names(root / "data.txt");
    // The name is the part before the tab; a line without a tab is taken whole.
    for (std::string line; std::getline(names, line);) inDataPack.insert(line.substr(0, line.find('\t')));

    const fs::path scratch = root / "battle_files";
    WriteBattleData(scratch.string());
    const fs::path written = scratch / "Vant_Data";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(written)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), written);
        const fs::path target = root / "Vant_Rpg" / relative;
        // The listing is compared with forward slashes, hence generic_string. Skipping existing
        // targets also matters for copy_file, which throws when the target is already there.
        if (fs::exists(target) || inDataPack.count(relative.generic_string())) continue;
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target);
    }
    fs::remove_all(scratch);
    return true;
}

// Two bytes make one sample in the machine's own byte order; an odd last byte is dropped, so 5
// bytes give 2 samples.
std::vector<std::int16_t> ReadSamples(const std::string& path) {
    const std::string bytes = ReadAll(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::string BattleScript(unsigned lastFrame) {
    constexpr unsigned kTapsFrom = 100;  // the loading scene is over and the battle faded in
    std::string script = Press(40, "0x2C");
    unsigned tap = 0;
    for (unsigned frame = kTapsFrom; frame + 4 < lastFrame; frame += 4, ++tap) {
        // Taps 0 to 4 are Z at frames 100 to 116, tap 5 is the down arrow at 120, then Z again
        // from 124. Each key is up two frames before the next goes down.
        script += Press(frame, tap % 6 == 5 ? "0xD0" : "0x2C");
    }
    return script;
}

// Press(40, "0x2C") gives "40 0 0x2C down" and "42 0 0x2C up", each ended by a newline, so results
// can be joined directly.
std::string Press(unsigned frame, const char* key) {
    return std::to_string(frame) + " 0 " + key + " down\n" + std::to_string(frame + 2) + " 0 " + key + " up\n";
}

WindowRunResult RunInWindow(const WindowRunOptions& options) {
    const fs::path outPath = fs::path(options.startFolder) / ".run_out";
    const fs::path errPath = fs::path(options.startFolder) / ".run_err";
    const std::string game = std::string(VANT_BIN_DIR) + "/" + options.program;
    // Resolved before the exec, while the link still names this test binary.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    WindowRunResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output files are opened before chdir, so a relative start folder still resolves
        // against the caller's directory. _exit leaves without flushing stdio buffers copied from
        // the parent or running its exit handlers.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(options.startFolder.c_str()) != 0) {
            _exit(127);
        }
        setenv("VANT_ENGINE", "sdl", 1);
        setenv("VANT_FRAMES", std::to_string(options.frames).c_str(), 1);
        setenv("VANT_DATA", options.dataFolder.c_str(), 1);
        // No sound card here: the mixer still runs, its sound goes nowhere or into a file.
        if (options.audioFile.empty()) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        } else {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", options.audioFile.c_str(), 1);
        }
        // In a sanitizer build the window run checks memory errors but not leaks: SDL's D-Bus
        // connection and the Mesa driver keep memory to the end of the process (the game's own
        // leaks are checked by the headless runs of the program).
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Appended last, so it overrides an earlier detect_leaks while the caller's other options
        // stay in force.
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        // Unset when empty, so that a value inherited from the caller's environment does not reach
        // the run.
        options.inputScript.empty() ? unsetenv("VANT_INPUT") : setenv("VANT_INPUT", options.inputScript.c_str(), 1);
        options.shots.empty() ? unsetenv("VANT_SHOT") : setenv("VANT_SHOT", options.shots.c_str(), 1);
        options.frameTimes.empty() ? unsetenv("VANT_FRAME_TIMES")
                                   : setenv("VANT_FRAME_TIMES", options.frameTimes.c_str(), 1);
        const char* screen = "-screen 0 1280x800x24";
        if (options.closeWindow) {
            // The game in the background; the closer (this program) beside it; the game's exit
            // status is the script's.
            const std::string closer = std::string(kCloserVariable) + "=1 \"$2\" --gtest_filter=WindowCloser.* >&2; ";
            // The two paths arrive as $1 and $2 (the extra "sh" is $0), which spares them shell
            // quoting. The closer's report goes to stderr, leaving stdout to the game.
            const std::string body = "\"$1\" & game=$!; " + closer + "wait $game";
            execlp("xvfb-run", "xvfb-run", "-a", "-s", screen, "sh", "-c", body.c_str(), "sh", game.c_str(),
                   self.c_str(), static_cast<char*>(nullptr));
        } else {
            std::vector<char*> argv = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                       const_cast<char*>("-s"), const_cast<char*>(screen),
                                       const_cast<char*>(game.c_str())};
            for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execvp("xvfb-run", argv.data());
        }
        // Reached only when the exec failed.
        _exit(126);
    }
    int status = 0;
    rusage usage{};
    // A failed fork or wait returns the default result: not exited, status -1, no output.
    if (pid < 0 || !WaitForRun(pid, options, outPath, status, usage)) {
        return result;
    }
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}

#ifdef VANT_HAVE_X11
namespace {

bool NameHas(Display* display, Window window, const char* part) {
    char* name = nullptr;
    bool found = false;
    if (XFetchName(display, window, &name) && name) {
        found = std::strstr(name, part) != nullptr;
        XFree(name);
    }
    return found;
}

// Looks only at direct children of the root window, where a top-level window sits when no window
// manager reparents it. Returns 0 when none matches.
Window FindWindowNamed(Display* display, const char* part) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            if (NameHas(display, children[i], part)) found = children[i];
        }
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

// Polls up to 600 times with 50 ms between, about 30 seconds. True means that the close request
// was sent, not that the window has closed.
bool CloseGameWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window window = 0;
    for (int i = 0; i < 600 && !window; ++i) {
        window = FindWindowNamed(display, "Vantrek");
        if (!window) usleep(50000);
    }
    if (window) {
        // Let the top menu come up and draw for a while first.
        sleep(1);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With NoEventMask the server delivers the event to the client that created the window.
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}
#else
bool CloseGameWindow() { return false; }
#endif

// There is no bounds check: the rectangle must lie inside the picture. Check the picture's width
// first, since an unread one has no pixels.
int Picture::CountWhere(int x, int y, int w, int h, const std::function<bool(const std::uint8_t*)>& test) const {
    int count = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) count += test(At(i, j)) ? 1 : 0;
    }
    return count;
}

int Picture::CountLit(int x, int y, int w, int h, int threshold) const {
    return CountWhere(x, y, w, h, [threshold](const std::uint8_t* p) {
        // The threshold itself is not lit: at 40, a pixel of (0, 0, 40) is left out and (0, 0, 41)
        // counts. Alpha is ignored.
        return p[0] > threshold || p[1] > threshold || p[2] > threshold;
    });
}

// The rectangle must lie inside both pictures. At tolerance 24, channel values 100 and 124 count
// as equal, 100 and 125 as changed; alpha is not compared.
int Picture::CountChanged(const Picture& other, int x, int y, int w, int h, int tolerance) const {
    int changed = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const std::uint8_t* a = At(i, j);
            const std::uint8_t* b = other.At(i, j);
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(int(a[c]) - int(b[c])) > tolerance;
            changed += differs ? 1 : 0;
        }
    }
    return changed;
}

Picture ReadPng(const std::string& path) {
    Picture picture;
    int channels = 0;
    // The last argument forces four bytes per pixel, which At depends on, whatever the file holds.
    // A missing file leaves the picture 0 by 0 and empty.
    std::uint8_t* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (data) {
        picture.rgba.assign(data, data + std::size_t(picture.width) * std::size_t(picture.height) * 4);
        stbi_image_free(data);
    }
    return picture;
}

std::string FirstMissingInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        // The newline keeps a half-written last line from matching during polling. The start is
        // not anchored, so the end of a longer line matches too.
        const std::size_t at = out.find(line + "\n", from);
        if (at == std::string::npos) return line;
        // Searching on from behind the match enforces the order: in "A\nB\n", asking for B then A
        // returns "A". A line listed twice must appear twice.
        from = at + line.size();
    }
    return {};
}
