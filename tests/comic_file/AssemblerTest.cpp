// The comic assembler: names of resources, labels and block ids become the numbers the game
// reads, and every rule the reader and runner take on trust is refused with a message that
// names the command, unless the source asks for an unchecked fixture.
#include <gtest/gtest.h>

#include "ComicFakes.h"
#include "ComicScript.h"
#include "CutInList.h"
#include "Core/ComicCodes.h"

namespace {

// Gives the text of what the assembler throws, or "" when the source assembles, so one helper
// serves both the tests that expect a refusal and those that expect acceptance. Other exception
// types pass through and fail the test.
std::string Refusal(const std::string& source) {
    try {
        comic::Assemble(source);
    } catch (const comic::SourceError& e) {
        return e.what();
    } catch (const comic::FormatError& e) {
        return e.what();
    }
    return "";
}

// The operands are written in reverse of the order expected back, so a pass shows that the name
// decides the position and not the place in the line.
TEST(Assembler, NamedOperandsInAnyOrderGiveTheTableOrder) {
    const comic::Script script =
        comic::DecodeScript(comic::Assemble("ActorMove ease=2 time=30 y=0 x=-300 actor=2\nEnd\n"));
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].code, ComicCode::ActorMove);
    EXPECT_EQ(script.commands[0].operands, (std::vector<float>{2, -300, 0, 30, 2}));
}

// Declarations are not commands, so command 0 below is ActorSprite and command 10 is WaitSpeed.
// Textures, sprites, effects and music are numbered each in their own list by order of
// declaration, while labels and block ids written as @name take numbers that the source does not
// already use.
TEST(Assembler, NamesAreNumberedAvoidingTheNumbersInUse) {
    const comic::Script script = comic::DecodeScript(comic::Assemble(R"(
texture "a.bmp"
texture pic "b.bmp"
sprite first texture=pic x=0 y=0 w=1 h=1
sprite second texture=0 x=0 y=0 w=1 h=1
se click "c.wav" channels=1
bgm song "s.ogg" a=0 b=0
ActorSprite actor=0 sprite=second
PlaySE effect=click channel=0 flag=0 wait=0 noskip=0
StopBgm music=song time=0
GotoRandom count=2
Label label=0
Goto label=@late
Label label=1
Goto label=@other
Label label=@late
Label label=@other
WaitSpeed id=@fast train=0 kmh=80 timeout=60
EndWaitSpeed id=@fast
WaitDerail id=0 train=0 kind=1 timeout=10
EndWaitDerail id=0
End
)"));
    // Unnamed declarations take a number too: "a.bmp" is texture 0, so pic is 1.
    EXPECT_EQ(script.sprites[0].texture, 1);
    const auto operand = [&](std::size_t command, std::size_t k) { return script.commands[command].operands[k]; };
    EXPECT_EQ(operand(0, 1), 1.0f);  // sprite "second"
    EXPECT_EQ(operand(1, 0), 0.0f);  // effect "click"
    EXPECT_EQ(operand(2, 0), 0.0f);  // music "song"
    // Each @name keeps one number wherever it stands: the Goto at command 5 meets @late before its
    // Label at command 8, and both must read 2.
    EXPECT_EQ(operand(5, 0), 2.0f);  // @late: 0 and 1 are the random jump's labels
    EXPECT_EQ(operand(7, 0), 3.0f);  // @other
    EXPECT_EQ(operand(8, 0), 2.0f);
    EXPECT_EQ(operand(9, 0), 3.0f);
    // The 0 is used only further down, by WaitDerail, so numbers in use have to be gathered from
    // the whole script before any name gets one. Block ids are apart from labels: @fast may be 1
    // although a label 1 exists.
    EXPECT_EQ(operand(10, 0), 1.0f);  // @fast: block id 0 is in use by number
    EXPECT_EQ(operand(11, 0), 1.0f);
}

// Covers the shape of the script, operand counts, and the partners that a wait, branch or jump
// needs. Partners are looked for after the command only: an EndWaitSpeed standing before its
// WaitSpeed does not count, nor does a label before its Goto.
TEST(Assembler, EveryRuleTheGameTrustsIsRefused) {
    struct Case {
        const char* source;
        const char* refusal;
    };
    // Each refusal is a part of the expected message. Values sit just past a limit where there is
    // one: the long texture name has 64 bytes against 63 allowed, and raw 57 carries 16 operands
    // against 15. GotoRandom count=3 needs labels 0, 1 and 2, so leaving out the last is refused.
    // WaitOnRail is paired by its train number, which the message calls an id.
    const Case cases[] = {
        {"", "the script has no command"},
        {"count 2\nEnd\n", "the command count is written as 2 for 1 commands"},
        {"WaitFrames frames=1\n", "not End"},
        {"raw 68\nEnd\n", "CutIn (command 0, line 1): 0 operands, its code reads 1"},
        {"raw 57 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nEnd\n", "16 operands, at most 15"},
        {"raw 55\nEnd\n", "no command the runner knows"},
        {"CutIn id=-1\nEnd\n", "a negative cut-in id"},
        {"texture \"a.bmp\"\nsprite texture=1 x=0 y=0 w=1 h=1\nEnd\n", "sprite 0 is on texture 1, the script has 1"},
        {"texture \"0123456789012345678901234567890123456789012345678901234567890123\"\nEnd\n", "over 63 bytes"},
        {"WaitSpeed id=0 train=0 kmh=1 timeout=0\nEndWaitSpeed id=0\nEnd\n", "a time-out of 0 or less"},
        {"WaitEmergencyBrake train=0 timeout=-1 id=0\nEndWaitEmergencyBrake id=0\nEnd\n", "a time-out of 0 or less"},
        {"GotoRandom count=0.5\nEnd\n", "at least 1 label"},
        {"EndWaitSpeed id=0\nWaitSpeed id=0 train=0 kmh=1 timeout=5\nEnd\n", "no END marker with id 0 after it"},
        {"WaitSpeed id=0 train=0 kmh=1 timeout=5\nEndWaitSpeed id=1\nEnd\n", "no END marker with id 0"},
        {"WaitOnRail train=1 rail=2 point=-1 timeout=5\nEndWaitOnRail train=0\nEnd\n", "no END marker with id 1"},
        {"IfGoalTrain train=0 id=3\nEndIfGoalTrain id=2\nEnd\n", "no END marker with id 3"},
        {"IfPlayTime seconds=30\nEnd\n", "no EndIfPlayTime"},
        {"IfCounter counter=0 value=1\nEndIfCounter counter=1\nEnd\n", "no counter marker 0"},
        {"IfCounter counter=0 value=1\nElseIfCounter counter=0 value=2\nEnd\n", "ElseIfCounter (command 1, line 2): no counter marker 0"},
        {"RandomIf id=4\nEnd\n", "no random branch marker 4"},
        {"RandomIf id=4\nRandomElse id=4\nEnd\n", "RandomElse (command 1, line 2): no RandomEnd 4"},
        {"Label label=1\nGoto label=1\nEnd\n", "Goto (command 1, line 2): no label 1 after it"},
        {"GotoByButton unused=0 window=10 held=1 released=2\nLabel label=1\nEnd\n", "no label 2"},
        {"GotoRandom count=3\nLabel label=0\nLabel label=1\nEnd\n", "no label 2"},
        {"AllowSkip on=1\nEnd\n", "no SkipTarget"},
    };
    for (const Case& c : cases) {
        // An accepted source gives "", in which no refusal text can be found, so a rule that stops
        // being enforced fails here as well.
        const std::string message = Refusal(c.source);
        EXPECT_NE(message.find(c.refusal), std::string::npos) << c.source << "\n-> " << message;
        // The same source passes as a fixture.
        EXPECT_EQ(Refusal(std::string("unchecked\n") + c.source), "") << c.source;
    }
}

// Commands count from 0, so the last place a partner may stand is 999. The Goto is command 0 and
// the 998 Notify lines are 1 to 998, which puts the label at 999; one more Notify pushes it to
// 1000 and the script is refused.
TEST(Assembler, PartnersAndLabelsMustStandWithinTheFirst1000Commands) {
    std::string source = "Goto label=@far\n";
    for (int i = 0; i < 998; ++i) source += "Notify\n";
    const std::string reached = source + "Label label=@far\nEnd\n";  // the label is command 999
    EXPECT_EQ(Refusal(reached), "");
    const std::string beyond = source + "Notify\nLabel label=@far\nEnd\n";  // command 1000
    EXPECT_NE(Refusal(beyond).find("within the first 1000 commands"), std::string::npos);
    EXPECT_EQ(Refusal("AllowSkip on=0\nEnd\n"), "");  // a closed skip window needs no target
}

// These are faults in the writing of the source, found before the script's rules matter: the lone
// "Fly" is reported as an unknown command although the End is missing too.
TEST(Assembler, SourceFaultsNameTheirLine) {
    // Lines count from 1, as the first case shows with its fault on the second line. The header
    // value 256 is the first one beyond its range.
    const std::pair<const char*, const char*> cases[] = {
        {"End\nActorMove actor=1 x=0 y=0 time=1\nEnd\n", "line 2: ActorMove needs ease="},
        {"ActorMove actor=1 x=0 y=0 time=1 ease=0 speed=2\nEnd\n", "line 1: ActorMove has no operand 'speed'"},
        {"WaitFrames frames=1 frames=2\nEnd\n", "given twice"},
        {"Fly\n", "unknown command 'Fly'"},
        {"WaitFrames frames=ten\nEnd\n", "frames needs a number"},
        {"WaitFrames frames=@a\nEnd\n", "takes a number, not a @name"},
        {"ActorSprite actor=0 sprite=nope\nEnd\n", "no sprite named 'nope'"},
        {"texture a \"x.bmp\"\ntexture a \"y.bmp\"\nEnd\n", "declared twice"},
        {"texture \"x.bmp\nEnd\n", "not closed"},
        {"texture \"\\q\"\nEnd\n", "unknown escape"},
        {"header 256\nEnd\n", "0..255"},
        {"texture \"\xF0\x9F\x98\x80.bmp\"\nEnd\n", "cp932 cannot hold"},
    };
    for (const auto& [source, fault] : cases) {
        const std::string message = Refusal(source);
        EXPECT_NE(message.find(fault), std::string::npos) << source << "\n-> " << message;
    }
}

// Walks the game's own code table, so a code added there is covered without a change here. Operand
// k gets the value k, which makes any two swapped operands show up; ActorSprite, for one, becomes
// "ActorSprite actor=0 sprite=1".
TEST(Assembler, TheWholeTableAssemblesByName) {
    // Every code of the table by its name with every operand set to its position.
    for (const cComicCode& code : ComicCodeTable::kCodes) {
        std::string line = code.m_pName;
        for (s32 k = 0; k < code.m_nOperandCount; ++k) {
            line += std::string(" ") + code.m_Operand[k].m_pName + "=" + std::to_string(k);
        }
        // The source has to be unchecked, because a wait or branch stands here without its partner
        // and sprite 1 is never declared.
        const comic::Script script = comic::DecodeScript(comic::Assemble("unchecked\n" + line + "\nEnd\n"));
        ASSERT_EQ(script.commands[0].code, code.m_nCode) << line;
        // The size is asserted rather than expected because the loop below indexes the operands up
        // to the table's count and would read past a shorter list.
        ASSERT_EQ(script.commands[0].operands.size(), code.m_nOperandCount) << line;
        for (s32 k = 0; k < code.m_nOperandCount; ++k) EXPECT_EQ(script.commands[0].operands[size_t(k)], float(k)) << line;
    }
}

// Cut-in sources have rules of their own: ids that are not negative and not repeated, tags with a
// fixed number of digits, and a written length that fits the text, where "ab" with length=4 does
// not.
TEST(CutInWriter, TheListsRulesAreRefused) {
    const std::pair<const char8_t*, const char*> cases[] = {
        {u8"cutin id=-1\n", "a negative id"},
        {u8"cutin id=3\ncutin id=3\n", "the id is given twice"},
        {u8"cutin id=1 text=\"<WAIT12>\"\n", "<WAIT needs three digits"},
        {u8"cutin id=1 text=\"<FC#255000>\"\n", "<FC# needs nine digits"},
        {u8"cutin id=1 text=\"<NAME>だれ\"\n", "stops the game at <NAME>"},
        {u8"cutin id=1 length=4 text=\"ab\"\n", "the text length is written as 4"},
        {u8"cutin id=1 text=\"a\\x00b\"\n", "a zero byte in the text"},
    };
    for (const auto& [source, refusal] : cases) {
        std::string message;
        // Only SourceError is caught here, unlike in Refusal. When nothing is thrown the message
        // stays empty and the search for the refusal fails.
        try {
            comic::WriteCutIns(Utf8(source));
        } catch (const comic::SourceError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(refusal), std::string::npos) << Utf8(source) << "\n-> " << message;
        // The leading "unchecked" line must lift every one of these rules, so that fixtures can
        // hold faulty cut-ins.
        EXPECT_NO_THROW(comic::WriteCutIns("unchecked\n" + Utf8(source)));
    }
    // The accepted counterpart: three digits after WAIT, nine after FC#. Each cut-in becomes a
    // file named by its id padded to three digits, so id 7 gives "007.fvt".
    const auto files = comic::WriteCutIns(Utf8(u8"cutin id=7 text=\"<WAIT030>…<FC#255000000>赤</FC><PAGE>x\"\n"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "007.fvt");
}

}  // namespace
