#pragma once
// The comic script file "Comic%03d.bin" and its readable source.
//
// Source (UTF-8), one statement per line, '#' starts a comment:
//   unchecked                         the file may break the rules below (for test fixtures)
//   header 3                          the header byte (0 when not given)
//   texture [name] "bg.bmp"           a picture in "Vant/Comic", numbered in order from 0
//   sprite [name] texture=bg x=0 y=0 w=-1 h=-1
//   se [name] "bell.wav" channels=2
//   bgm [name] "theme.ogg" a=0 b=12.5 [flag=0]
//   pad 0                             the unused byte before the command count
//   count -1                          the command count as written (else the number of commands)
//   ActorMove actor=2 x=-300 y=0 time=30 ease=2
//   Goto label=@late                  labels and block ids by @name (or by number)
//   ActorSprite actor=0 sprite=face   sprites, sound effects and music by name (or by index)
//   raw 68 5                          any code with any operands, in file order
// Every command names all the operands its code reads; numbers are decimal, inf, nan or
// %XXXXXXXX (the float's bits). The assembler numbers the @names of labels and of block ids
// with the smallest whole numbers the script does not use as numbers, in order of appearance.
//
// Unless `unchecked`, the assembler refuses what the game's reader and runner trust: a command
// with fewer operands than its code reads or more than 15, a code the runner does not know, an
// END marker, partner or label that does not stand after its opener with the same value within
// the first 1000 commands, a skip window without a skip target after it, a negative cut-in id,
// a sprite on a texture the script lacks, a name over 63 bytes, a wait-until time-out of 0 or
// less, a random jump over fewer than 1 label, an empty script and a last command other than
// End (the runner would run off the list).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SourceText.h"

namespace comic {

struct Sprite {
    std::uint8_t texture = 0;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct SoundEffect {
    std::string name;  // cp932
    std::uint8_t channels = 1;
};

struct Music {
    std::string name;  // cp932
    std::int8_t flag = 0;
    float a = -1.0f;
    float b = -1.0f;
};

struct Command {
    std::int16_t code = 0;
    std::vector<float> operands;
    int line = 0;  // source line, 0 when decoded from a file
};

struct Script {
    bool unchecked = false;
    std::uint8_t header = 0;
    std::vector<std::string> textures;  // cp932
    std::vector<Sprite> sprites;
    std::vector<SoundEffect> soundEffects;
    std::vector<Music> music;
    std::uint8_t pad = 0;
    std::optional<std::int16_t> count;  // written instead of the number of commands
    std::vector<Command> commands;
};

// The source's statements as a script; throws SourceError. Refuses nothing of the rules.
Script ParseScript(std::string_view source);
// Every rule the script breaks, one message each; empty when it is fine.
std::vector<std::string> CheckScript(const Script& script);
// The file bytes; throws FormatError for what the format cannot hold (more than 255 entries
// or operands, a name over 255 bytes, more than 32767 commands).
std::vector<std::uint8_t> EncodeScript(const Script& script);
// A file back into a script; throws FormatError for a wrong signature, a cut file or bytes
// after the last command.
Script DecodeScript(const std::vector<std::uint8_t>& bytes);
// The source of a script without names: `unchecked` exactly when the checks refuse it, every
// command by name when its code is known and it carries exactly its code's operands, else raw.
std::string FormatScript(const Script& script);

// Source to file bytes: parse, check (unless unchecked), encode. Throws SourceError (a parse
// fault or the list of refusals) or FormatError.
std::vector<std::uint8_t> Assemble(std::string_view source);
// File bytes to source.
std::string Disassemble(const std::vector<std::uint8_t>& bytes);

}  // namespace comic
