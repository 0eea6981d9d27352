// Dialog layout files: what the reader makes of a table of small texts (keywords anywhere, ids by
// place, style words, texts with commas, the 128-control limit, a last line without its line
// end), what it refuses with the fatal assertion, and the writer: JSON to the file and back to a
// window of controls, what it refuses, and its command-line tool.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DialogFixture.h"
#include "DlgLayoutWriter.h"
#include "Dlg/DlgLayoutFile.h"
#include "Dlg/cDlgBar.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgEdit.h"
#include "Dlg/cDlgList.h"
#include "Dlg/cDlgText.h"
#include "support/FatalCatcher.h"

namespace {

const std::string kHeader = "Caption,300,200\r\n1,2,3,4\r\nclient,4,24\r\n";

class DialogLayoutTest : public DialogTest {
protected:
    // The window of the layout `text` (header and control lines as given).
    cDlgWnd* Load(const std::string& text) {
        m_Text = text;
        // The 10 by 10 size does not last: with kHeader the window ends up 300 by 200, as the
        // first test checks.
        return MakeWindow(0, 10, 10, m_Text.c_str());
    }
    // Gives the message of the fatal stop, or an empty string when the text loads. After a
    // successful load the window stays in m_pWindow, so the caller can go on to inspect it.
    std::string FatalOf(const std::string& text) {
        ScopedFatalThrow fatal;
        try {
            Load(text);
        } catch (const FatalError& e) {
            m_pWindow = nullptr;  // the half-built window is lost with the stop, as in the game
            return e.Message();
        }
        return "";
    }
    std::string m_Text;
};

TEST_F(DialogLayoutTest, AHeaderAloneGivesTheCaptionSizeAndClientOffset) {
    Load(kHeader);
    EXPECT_STREQ(m_pWindow->GetCaption(), "Caption");
    EXPECT_EQ(m_pWindow->GetSize(), cPointF(300, 200));
    EXPECT_EQ(*m_pWindow->GetClientOffset(), cPointF(4, 24));
    EXPECT_EQ(m_pWindow->GetChild(), nullptr);
}

TEST_F(DialogLayoutTest, EveryKeywordMakesItsControlInFileOrder) {
    // The second field is 1 on all ten lines, yet the ids expected below run from 2 to 11: that
    // field does not set the id.
    Load(kHeader +
         "PUSHBTN,1,Push,10,20,80,24\r\nCHKBTN,1,Check,10,50,80,24\r\nLIST,1,9,4,10,80,120,152\r\n"
         "EDITBOX,1,PS_VAL|PS_FLOAT|PS_MAX,10,240,80,20,8,-5,99\r\nTEXT,1,12,30,Label\r\nIMAGE,1,1,2,3,4\r\n"
         "CHIP_IMAGE,1,1,2,3,4\r\nSCENE,1,1,2,3,4\r\nGAMESCENE,1,1,2,3,4\r\nBAR,1,20,40,200,40\r\n");
    const s32 types[] = {kDlgTypeButton, kDlgTypeCheck, kDlgTypeList,  kDlgTypeEdit,      kDlgTypeText,
                         kDlgTypeImage,  kDlgTypeChip,  kDlgTypeScene, kDlgTypeGameScene, kDlgTypeBar};
    cDialogBase* previous = nullptr;
    // The first control line lands at table index 1 with id 2, the tenth at index 10 with id 11.
    for (s32 i = 0; i < 10; ++i) {
        cDialogBase* c = m_pWindow->GetControl(i + 1);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->GetType(), types[i]) << i;
        EXPECT_EQ(c->GetId(), i + 2);
        if (previous) {
            EXPECT_EQ(previous->GetNext(), c) << "appended in file order";
        }
        previous = c;
    }
    EXPECT_STREQ(m_pWindow->GetText(1), "Push");
    EXPECT_EQ(m_pWindow->GetControl(1)->GetPos(), cPointF(10, 20));
    EXPECT_EQ(m_pWindow->GetControl(1)->GetSize(), cPointF(80, 24));
    auto* list = static_cast<cDlgList*>(m_pWindow->GetControl(3));
    EXPECT_EQ(list->GetItemCount(), 9);
    EXPECT_EQ(list->GetVisibleRows(), 4);
    // The last three fields of the edit box line are the maximum length 8, the minimum -5 and the
    // maximum 99. PS_FLOAT puts the limits in the float value rather than the integer one.
    EXPECT_EQ(m_pWindow->GetFloatValueRef(4)->m_fMin, -5.0f);
    EXPECT_EQ(m_pWindow->GetFloatValueRef(4)->m_fMax, 99.0f) << "a float box takes the limits as floats";
    EXPECT_EQ(m_pWindow->GetControl(5)->GetSize(), cPointF(10, 10)) << "a text is 10 × 10";
    // The bar's line puts its top at 40; its graphic sits 20 lower, at 60.
    EXPECT_EQ(static_cast<cDlgBar*>(m_pWindow->GetControl(10))->GetGraphic()->GetPos(), cPointF(20, 60));
}

// One text for the parser and what its first control must look like. With `controls` at 0 the
// remaining fields are not compared, hence the kind of -1 in that case.
struct LayoutCase {
    const char* name;
    std::string lines;  // after the header
    s32 controls;
    s32 kind;           // of the first control
    u32 style;
    const char* text;
    cPointF pos;
};

TEST_F(DialogLayoutTest, TheReaderOnSmallTexts) {
    // The expected styles show the bits: PS_VAL alone is 0x1, PS_VAL with PS_MAX is 0x9, and
    // PS_SPIN with PS_LEN is 0x6. In the number case "+2e1x" reads as 20, because the exponent
    // counts and the trailing x is dropped.
    const LayoutCase cases[] = {
        {"the edit box line", "EDITBOX,1,PS_VAL|PS_MAX,10,40,80,20,8,-5,99\r\n", 1, kDlgEditBox, 0x9, "", {10, 40}},
        {"a word right behind another is skipped", "EDITBOX,1,PS_VALPS_MAX,10,40,80,20,8,-5,99\r\n", 1, kDlgEditBox,
         0x1, "", {10, 40}},
        {"style words anywhere", "EDITBOX,1,xPS_SPIN PS_LEN,1,2,3,4,5,6,7\r\n", 1, kDlgEditBox, 0x6, "", {1, 2}},
        {"a text keeps its commas", "TEXT,0,12,30,a, b,c\r\n", 1, kDlgTextLabel, 0, "a, b,c", {12, 30}},
        {"an empty caption", "PUSHBTN,0,,5,6,7,8\r\n", 1, kDlgPushButton, 0, "", {5, 6}},
        {"a keyword in a comment starts a control", "# see the LIST,0,9,4,10,20,120,100\r\n", 1, kDlgList, 0, "",
         {10, 20}},
        {"blank lines and comments are passed over", "\r\n\r\n# nothing\r\nBAR,0,1,2,3,4\r\n", 1, kDlgValueBar, 0, "",
         {1, 2}},
        {"a last line without its line end", "TEXT,0,3,4,end", 1, kDlgTextLabel, 0, "end", {3, 4}},
        {"numbers with spaces, signs and fractions", "IMAGE,0, -1.5,+2e1x,0.25,7\r\n", 1, kDlgImageView, 0, "",
         {-1.5f, 20}},
        {"keywords are case-sensitive", "pushbtn,0,a,1,2,3,4\r\n", 0, -1, 0, "", {0, 0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = kHeader + c.lines;
        auto layout = std::make_unique<cDlgLayoutDesc>();
        cDlgLayoutError error{};
        // The parser is called directly, with no window built, so the kinds compared below are
        // those of the layout description and not the kDlgType values of finished controls.
        ASSERT_TRUE(ParseDlgLayout(reinterpret_cast<const u8*>(text.data()), text.size(), layout.get(), &error));
        ASSERT_EQ(layout->controlCount, c.controls);
        // With no control parsed there is no first entry to compare.
        if (c.controls == 0) continue;
        const cDlgControlDesc& d = layout->controls[0];
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.style, c.style);
        EXPECT_STREQ(d.text, c.text);
        EXPECT_EQ(cPointF(d.x, d.y), c.pos);
    }
}

TEST_F(DialogLayoutTest, TheEditBoxLineGivesIndex1Id2AndItsLimits) {
    // The same line as the parser's first case, now taken through to a finished control. Without
    // PS_FLOAT the limits -5 and 99 arrive in the integer value.
    Load(kHeader + "EDITBOX,1,PS_VAL|PS_MAX,10,40,80,20,8,-5,99\r\n");
    auto* box = static_cast<cDlgEdit*>(m_pWindow->GetControl(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetId(), 2);
    EXPECT_EQ(box->GetStyle(), 0x9u);
    EXPECT_EQ(box->GetMaxLength(), 8);
    EXPECT_EQ(box->GetIntValueRef(0)->m_nMin, -5);
    EXPECT_EQ(box->GetIntValueRef(0)->m_nMax, 99);
}

TEST_F(DialogLayoutTest, IdsComeFromThePlaceAndThe129thLineIsNotRead) {
    Load(kHeader + "TEXT,7,1,1,a\r\nTEXT,7,1,1,b\r\nTEXT,7,1,1,c\r\n");
    // All three lines carry a 7, but the ids come out as 2, 3 and 4 from their order alone.
    for (s32 i = 1; i <= 3; ++i) EXPECT_EQ(m_pWindow->GetControl(i)->GetId(), i + 1);
    // The first window is released here because the next Load overwrites m_pWindow, and the
    // fixture's destructor releases only the window it finds there.
    m_pWindow->Terminate();
    m_pWindow->Release();

    std::string many = kHeader;
    // The texts run from t0 to t128. Each line is at most 17 bytes, about 2200 in all, so the
    // count limit is reached long before the 8192-byte limit.
    for (s32 i = 0; i < 129; ++i) many += "TEXT,0,1,1,t" + std::to_string(i) + "\r\n";
    Load(many);
    // Index 128 holds the 128th line, which is t127 since the numbering starts at 0; t128 is the
    // line left out.
    EXPECT_STREQ(m_pWindow->GetText(128), "t127");
    s32 count = 0;
    // Walking the child chain shows that the extra line added no control outside the table either.
    for (cDialogBase* c = m_pWindow->GetChild(); c; c = c->GetNext()) ++count;
    EXPECT_EQ(count, 128);
}

TEST_F(DialogLayoutTest, WhatTheReaderRefusesStopsNamingTheFile) {
    const struct {
        const char* name;
        std::string text;
        const char* what;  // part of the message
    } cases[] = {
        {"over 8192 bytes", kHeader + "#" + std::string(8192, 'x') + "\r\n", "大きすぎます"},
        {"a field over 255 bytes", kHeader + "TEXT,0,1,1," + std::string(255, 'x') + "\r\n", "(4行目)"},
        {"a caption over 46 bytes", kHeader + "PUSHBTN,0," + std::string(47, 'c') + ",1,2,3,4\r\n", "見出し"},
        {"a window caption over 46 bytes", std::string(47, 'c') + ",300,200\r\n1,2,3,4\r\nc,0,0\r\n", "(1行目)"},
        {"a size beyond the screen", "C,1e30,200\r\n1,2,3,4\r\nc,0,0\r\n", "数値"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = FatalOf(c.text);
        // Both the path and the case's own piece must appear, so a text refused for some other
        // reason does not pass.
        EXPECT_NE(message.find("Dlg/test.txt"), std::string::npos) << message;
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
    }
    // One byte less in each field is accepted: 254 for a text and 46 for a caption. The empty
    // result means no stop occurred.
    EXPECT_EQ(FatalOf(kHeader + "TEXT,0,1,1," + std::string(254, 'x') + "\r\n" + "PUSHBTN,0," + std::string(46, 'c') +
                      ",1,2,3,4\r\n"),
              "")
        << "the limits themselves are fine";
    // The full length shows that the longest text is kept whole and not cut on the way to the
    // control.
    EXPECT_EQ(std::string(m_pWindow->GetText(1)).size(), 254u);
}

// ---- the writer ----

std::string ReadFile(const std::string& path) {
    // Binary mode keeps CR LF as it stands, which the byte comparisons need. A file that cannot be
    // opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DialogLayoutTest, TheSampleLayoutWritesAndReadsBackIntoEveryControl) {
    // The sample goes from JSON to the writer's bytes and back through the reader. The parsed
    // source serves as the reference for the finished window.
    const dlglayout::Layout source = dlglayout::ParseJson(ReadFile(VANT_SAMPLE_DATA_DIR "/dialogs/Sample.json"));
    const std::vector<u8> bytes = dlglayout::Encode(source);
    const std::string text(bytes.begin(), bytes.end());
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
            EXPECT_EQ(text[i - 1], '\r') << "every line ends with CR LF";
        }
    }
    EXPECT_EQ(text.back(), '\n');
    // Three header lines and one line for each control; a stray line break inside a text would
    // raise the count.
    EXPECT_EQ(lines, 3 + source.controls.size());
    Load(text);
    EXPECT_STREQ(m_pWindow->GetCaption(), source.caption.c_str());
    EXPECT_EQ(m_pWindow->GetSize(), cPointF(source.width, source.height));
    // The reader stops after 128 controls, so a larger sample would have no control to look up for
    // its later entries.
    ASSERT_LE(source.controls.size(), 128u);
    for (size_t i = 0; i < source.controls.size(); ++i) {
        const dlglayout::Control& c = source.controls[i];
        // Entry 0 of the source is at table index 1, the same shift as for hand-written layouts.
        cDialogBase* control = m_pWindow->GetControl(s32(i) + 1);
        ASSERT_NE(control, nullptr) << i;
        EXPECT_EQ(control->GetPos(), cPointF(c.rect[0], c.rect[1])) << i;
        if (c.type == "TEXT" || c.type == "PUSHBTN" || c.type == "CHKBTN") {
            EXPECT_EQ(control->GetText(0), c.text) << i;
        }
    }
    // The sample holds one control of every kind.
    for (s32 type : {kDlgTypeButton, kDlgTypeCheck, kDlgTypeList, kDlgTypeEdit, kDlgTypeText, kDlgTypeImage, kDlgTypeChip,
                     kDlgTypeScene, kDlgTypeGameScene, kDlgTypeBar}) {
        EXPECT_NE(m_pWindow->FindByType(type), nullptr) << type;
    }
}

// A layout the writer accepts. Each refusal case below changes a fresh copy of it, so the refusal
// can only come from that change.
dlglayout::Layout SmallLayout() {
    dlglayout::Layout layout;
    layout.caption = "Small";
    layout.width = 300;
    layout.height = 200;
    dlglayout::Control button;
    button.type = "PUSHBTN";
    button.text = "OK";
    button.rect = {10, 20, 80.5f, 24};
    layout.controls.push_back(button);
    return layout;
}

TEST_F(DialogLayoutTest, TheWriterRefusesWhatTheReaderWouldMisread) {
    // The lambdas capture nothing and therefore convert to plain function pointers, which keeps
    // the table a simple array.
    const struct {
        const char* name;
        void (*spoil)(dlglayout::Layout&);
    } cases[] = {
        {"a comma in a caption", [](dlglayout::Layout& l) { l.controls[0].text = "a,b"; }},
        {"a comma in the window's caption", [](dlglayout::Layout& l) { l.caption = "a,b"; }},
        {"a line break in a text",
         [](dlglayout::Layout& l) {
             // A text may hold commas, being the last field of its line, but a line break would
             // end it early and leave "b" as a line of its own.
             l.controls[0].type = "TEXT";
             l.controls[0].text = "a\r\nb";
         }},
        {"a caption of 47 bytes", [](dlglayout::Layout& l) { l.controls[0].text = std::string(47, 'c'); }},
        {"a text of 255 bytes",
         [](dlglayout::Layout& l) {
             // The type changes first because 255 bytes would already break the 46-byte limit of a
             // button caption; as a TEXT it is the 254-byte limit that is exceeded.
             l.controls[0].type = "TEXT";
             l.controls[0].text = std::string(255, 't');
         }},
        {"129 controls", [](dlglayout::Layout& l) { l.controls.resize(129, l.controls[0]); }},
        {"over 8192 bytes",
         [](dlglayout::Layout& l) {
             dlglayout::Control text;
             text.type = "TEXT";
             text.text = std::string(200, 't');
             // The button stays and 49 texts of 200 bytes join it, 9800 bytes of text alone.
             // Neither the 254 bytes for a text nor the 128 controls are exceeded, so only the
             // total size can be at fault.
             l.controls.resize(50, text);
         }},
        {"an unknown style word",
         [](dlglayout::Layout& l) {
             // Style words belong to the edit box line. PS_VAL is a known one, which leaves PS_HEX
             // as the word to refuse.
             l.controls[0].type = "EDITBOX";
             l.controls[0].style = {"PS_VAL", "PS_HEX"};
         }},
        {"a position off any screen", [](dlglayout::Layout& l) { l.controls[0].rect[0] = 2e6f; }},
        {"an unknown control", [](dlglayout::Layout& l) { l.controls[0].type = "SLIDER"; }},
    };
    // The unchanged layout has to pass first; otherwise the cases below could all throw for a
    // reason they share.
    EXPECT_NO_THROW(dlglayout::Encode(SmallLayout()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlglayout::Layout layout = SmallLayout();
        c.spoil(layout);
        // Validate reports the problem as a result and Encode throws on it; the two must agree on
        // every case.
        EXPECT_FALSE(dlglayout::Validate(layout).empty());
        EXPECT_THROW(dlglayout::Encode(layout), dlglayout::FormatError);
    }
    EXPECT_THROW(dlglayout::ParseJson(R"({"size": [1, 2], "controls": [{"type": "TEXT", "at": [0, 0], "text": "\u2603"}]})"),
                 dlglayout::FormatError)
        << "a character cp932 cannot hold";
    // Refusing unknown keys means a misspelt key stops the conversion instead of being silently
    // ignored.
    EXPECT_THROW(dlglayout::ParseJson(R"({"size": [1, 2], "colour": [1, 2, 3, 4]})"), dlglayout::FormatError)
        << "an unknown key";
}

// ---- the command-line tool ----

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vant_dlglayout_XXXXXX").string();
        // mkdtemp writes the unique name over the X characters, so it needs a writable buffer. The
        // pointer it returns leads into `pattern`, and the assignment copies the path before that
        // local goes away.
        m_Path = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    std::string File(const char* name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

int RunTool(const std::string& json, const std::string& out) {
    // Single quotes keep paths with spaces in one piece, so neither path may contain a single
    // quote. The tool's error output is dropped to keep the expected refusals out of the test log.
    const std::string command =
        std::string(VANT_BIN_DIR) + "/vantdlglayout '" + json + "' '" + out + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself. A tool ended by a signal gives
    // -1 and one the shell cannot find gives 127, so neither is mistaken for the refusal code 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DialogLayoutTest, TheToolWritesTheFileOrNothing) {
    ScratchDir dir;
    const std::string sample = VANT_SAMPLE_DATA_DIR "/dialogs/Sample.json";
    ASSERT_EQ(RunTool(sample, dir.File("Sample.txt")), 0);
    // The tool must write exactly the bytes that the library produces in this process from the
    // same sample.
    const std::vector<u8> expected = dlglayout::Encode(dlglayout::ParseJson(ReadFile(sample)));
    EXPECT_EQ(ReadFile(dir.File("Sample.txt")), std::string(expected.begin(), expected.end()));

    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(dir.File("bad.json")) << R"({"size": [100, 100], "controls": [{"type": "PUSHBTN", "caption": "a,b", "rect": [0, 0, 1, 1]}]})";
    EXPECT_EQ(RunTool(dir.File("bad.json"), dir.File("bad.txt")), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.txt")));
    // The temporary name is checked as well, so a refused layout leaves no partial output under
    // either name.
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.txt.tmp")));
    // An input that does not exist ends with the same exit code as a layout that is refused.
    EXPECT_EQ(RunTool(dir.File("missing.json"), dir.File("x.txt")), 1);
}

}  // namespace
