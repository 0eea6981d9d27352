// The readable source of a comic script: parsing into a script and writing one back.
#include "ComicScript.h"

#include <map>
#include <set>
#include <unordered_map>

#include "Core/ComicCodes.h"

namespace comic {

namespace {

// Builds the lookup on the first call and hands out the same map afterwards. The keys are views of
// the name text in the code table and the values are addresses of its entries, so nothing is
// copied and the table has to outlive the map. If two entries shared a name, the later one would
// win.
const std::unordered_map<std::string_view, const cComicCode*>& CodesByName() {
    static const auto* byName = [] {
        auto* map = new std::unordered_map<std::string_view, const cComicCode*>;
        for (const cComicCode& code : ComicCodeTable::kCodes) (*map)[code.m_pName] = &code;
        return map;
    }();
    return *byName;
}

// Declared names of one kind of resource, by index.
class NameTable {
public:
    explicit NameTable(const char* what) : m_what(what) {}

    // The index comes from the caller, which also counts declarations without a name. A failed
    // emplace leaves the first entry in place and reveals the duplicate. Uniqueness holds within
    // one table, so a texture and a sprite may share a name.
    void Declare(const Line& line, const std::string& name, std::size_t index) {
        if (!IsIdentifier(name)) line.Fail(std::string("a ") + m_what + " name must be a word of letters, digits and _");
        if (!m_index.emplace(name, index).second) line.Fail(std::string(m_what) + " '" + name + "' is declared twice");
    }
    // A declared name or an index.
    float Resolve(const Line& line, const Value& value) const {
        // A bare word is looked up and must be declared. Other unquoted text is read as a number
        // and handed back as it stands, without comparing it with the number of declarations. If
        // bg is the second texture, both bg and 1 give 1.0.
        if (IsIdentifier(value.text) && !value.quoted) {
            const auto it = m_index.find(value.text);
            if (it == m_index.end()) line.Fail(std::string("no ") + m_what + " named '" + value.text + "'");
            return float(it->second);
        }
        float number = 0.0f;
        if (value.quoted || !ParseFloat(value.text, &number)) {
            line.Fail(std::string("a ") + m_what + " name or index is expected, not '" + value.text + "'");
        }
        return number;
    }

private:
    const char* m_what;
    std::map<std::string, std::size_t> m_index;
};

// The @names of labels and block ids, numbered once the whole script is read.
class IdNames {
public:
    struct Use {
        std::size_t command;
        std::size_t operand;
        std::string name;
    };

    // Remembers where a number has to be filled in later. The command is an index into the
    // script's command list rather than a pointer, because the list still grows while lines are
    // read.
    void UseName(std::size_t command, std::size_t operand, std::string name) {
        m_uses.push_back({command, operand, std::move(name)});
    }
    void UseNumber(float value) { m_numbers.insert(value); }

    // Gives each distinct name the next free number and writes it into every place that used the
    // name. With uses @a, @b, @a and the plain number 1 elsewhere, @a becomes 0, then 1 is skipped
    // as taken, so @b becomes 2, and the second @a finds 0 again. It must run after all commands
    // are stored.
    void Assign(std::vector<Command>& commands) {
        std::map<std::string, float> numbers;
        float next = 0.0f;
        // The uses were recorded in source order, so a name's first use decides its place in the
        // numbering.
        for (const Use& use : m_uses) {
            auto it = numbers.find(use.name);
            if (it == numbers.end()) {
                while (m_numbers.count(next) > 0) next += 1.0f;
                it = numbers.emplace(use.name, next).first;
                next += 1.0f;
            }
            commands[use.command].operands[use.operand] = it->second;
        }
    }

private:
    std::vector<Use> m_uses;
    std::set<float> m_numbers;
};

class Parser {
public:
    // Works in two passes so that a command may use a resource declared further down. The @names
    // wait until both passes are over, since a number written on the last line must still be kept
    // from them. The result is moved out of the parser, so one Parser serves one source.
    Script Parse(std::string_view source) {
        const std::vector<Line> lines = SplitLines(source);
        for (const Line& line : lines) Declare(line);
        for (const Line& line : lines) Read(line);
        m_labels.Assign(m_script.commands);
        m_blocks.Assign(m_script.commands);
        return std::move(m_script);
    }

private:
    // The optional name before the file name of a declaration.
    static std::size_t FilePosition(const Line& line) { return line.PositionalCount() == 3 ? 2 : 1; }

    // First pass: collects resource names and leaves the contents of the line to Read. Checking
    // the first word here means that Read can rely on there being one.
    void Declare(const Line& line) {
        if (line.PositionalCount() == 0 || line.Positional(0).quoted) line.Fail("a statement starts with a word");
        const std::string& word = line.Positional(0).text;
        NameTable* table = word == "texture" ? &m_textures
                           : word == "sprite" ? &m_sprites
                           : word == "se"     ? &m_sounds
                           : word == "bgm"    ? &m_music
                                              : nullptr;
        // Other statements pass silently here; Read reports a word that turns out to be unknown.
        if (!table) return;
        // A count starts at zero when its word is first seen. It must advance in step with the
        // push_back calls in Read, as names resolve to positions in those vectors.
        std::size_t& count = m_declared[word];
        if (line.PositionalCount() >= 2 && !line.Positional(1).quoted) {
            table->Declare(line, line.Positional(1).text, count);
        }
        // Unnamed declarations count too: after texture "a.bmp", the line texture bg "b.bmp" gives
        // bg the index 1.
        ++count;
    }

    // Second pass: runs one statement against the finished name tables. Whatever is not a setting,
    // a declaration or raw is taken for a command name.
    void Read(const Line& line) {
        const Value& first = line.Positional(0);
        if (first.quoted) line.Fail("a statement starts with a word");
        const std::string& word = first.text;
        if (word == "unchecked") {
            Only(line, 1, {});
            Once(line, "unchecked");
            m_script.unchecked = true;
        } else if (word == "header") {
            Only(line, 2, {});
            Once(line, "header");
            // The range check comes before the cast, so the narrowing cannot change the value. The
            // other integer fields follow the same pattern.
            m_script.header = std::uint8_t(ParseInteger(line, line.Positional(1), 0, 255, "the header"));
        } else if (word == "pad") {
            Only(line, 2, {});
            Once(line, "pad");
            m_script.pad = std::uint8_t(ParseInteger(line, line.Positional(1), 0, 255, "the pad byte"));
        } else if (word == "count") {
            Only(line, 2, {});
            Once(line, "count");
            m_script.count = std::int16_t(ParseInteger(line, line.Positional(1), -32768, 32767, "the count"));
        } else if (word == "texture") {
            // With three positional items the file is at position 2 and three are expected; with
            // any other number it is taken at position 1 and two are expected. One item or four
            // therefore fail here.
            Only(line, FilePosition(line) + 1, {});
            m_script.textures.push_back(ToCp932(line, line.Positional(FilePosition(line))));
        } else if (word == "sprite") {
            ReadSprite(line);
        } else if (word == "se") {
            Only(line, FilePosition(line) + 1, {"channels"});
            SoundEffect sound;
            sound.name = ToCp932(line, line.Positional(FilePosition(line)));
            sound.channels = std::uint8_t(ParseInteger(line, line.Get("channels"), 0, 255, "channels"));
            m_script.soundEffects.push_back(std::move(sound));
        } else if (word == "bgm") {
            ReadMusic(line);
        } else if (word == "raw") {
            ReadRaw(line);
        } else {
            ReadCommand(line);
        }
    }

    // The listed keys are both the permitted and the required ones: CheckKeys refuses others and
    // repeats, and the Get loop fails on a missing one. A statement with an optional key, such as
    // bgm, has to do its own checks.
    void Only(const Line& line, std::size_t positional, std::initializer_list<std::string_view> keys) {
        if (line.PositionalCount() != positional) line.Fail("unexpected items for '" + line.Positional(0).text + "'");
        line.CheckKeys(keys);
        for (std::string_view key : keys) line.Get(key);
    }

    // Settings may appear once per script, whereas resource declarations may repeat. The insert
    // both tests for the word and records it.
    void Once(const Line& line, const std::string& word) {
        if (!m_seen.insert(word).second) line.Fail("'" + word + "' is given twice");
    }

    float Number(const Line& line, const Value& value, std::string_view what) {
        float number = 0.0f;
        if (value.quoted || !ParseFloat(value.text, &number)) {
            line.Fail(std::string(what) + " needs a number, not '" + value.text + "'");
        }
        return number;
    }

    void ReadSprite(const Line& line) {
        const std::size_t positional = line.PositionalCount();
        // A sprite has no file, so its one optional positional item is the unquoted name that
        // Declare has already stored.
        if (positional > 2 || (positional == 2 && line.Positional(1).quoted)) line.Fail("unexpected items for 'sprite'");
        line.CheckKeys({"texture", "x", "y", "w", "h"});
        Sprite sprite;
        const float texture = m_textures.Resolve(line, line.Get("texture"));
        // The negated range test also catches nan, for which both comparisons are false. It has to
        // stand before the int conversion, which is undefined for values an int cannot hold. A
        // value such as 1.5 passes the range but fails the second test, as int gives 1.
        if (!(texture >= 0.0f && texture <= 255.0f) || float(int(texture)) != texture) {
            line.Fail("a texture index must be a whole number 0..255");
        }
        sprite.texture = std::uint8_t(texture);
        sprite.x = Number(line, line.Get("x"), "x");
        sprite.y = Number(line, line.Get("y"), "y");
        sprite.w = Number(line, line.Get("w"), "w");
        sprite.h = Number(line, line.Get("h"), "h");
        m_script.sprites.push_back(sprite);
    }

    void ReadMusic(const Line& line) {
        const std::size_t file = FilePosition(line);
        if (line.PositionalCount() != file + 1) line.Fail("unexpected items for 'bgm'");
        line.CheckKeys({"a", "b", "flag"});
        Music music;
        music.name = ToCp932(line, line.Positional(file));
        music.a = Number(line, line.Get("a"), "a");
        music.b = Number(line, line.Get("b"), "b");
        // Without flag= the field keeps the zero from its declaration, and FormatScript leaves a
        // zero flag out again.
        if (const Value* flag = line.Find("flag")) music.flag = std::int8_t(ParseInteger(line, *flag, -128, 127, "flag"));
        m_script.music.push_back(std::move(music));
    }

    // Takes operands by position and in any number, without comparing them with the code table.
    // The code may be unknown to the table, in which case the lookup result is null and NoteId
    // ignores it.
    void ReadRaw(const Line& line) {
        line.CheckKeys({});
        Command command;
        command.line = line.number;
        command.code = std::int16_t(ParseInteger(line, line.Positional(1), -32768, 32767, "the code"));
        const cComicCode* code = FindComicCode(command.code);
        // Items 0 and 1 are the word raw and the code, so item k is operand k - 2. In "raw 68 5"
        // the code is 68 and operand 0 is 5.
        for (std::size_t k = 2; k < line.PositionalCount(); ++k) {
            const float value = Number(line, line.Positional(k), "a raw operand");
            NoteId(code, k - 2, value);
            command.operands.push_back(value);
        }
        m_script.commands.push_back(std::move(command));
    }

    // A label or block id given as a number keeps that number from the @names.
    void NoteId(const cComicCode* code, std::size_t k, float value) {
        // Operands beyond those the table describes have no kind, so they reserve no number.
        if (!code || k >= code->m_nOperandCount) return;
        if (code->m_Operand[k].m_nKind == kComicOperandLabel) m_labels.UseNumber(value);
        if (code->m_Operand[k].m_nKind == kComicOperandBlock) m_blocks.UseNumber(value);
    }

    // Operands may be written in any order but are stored in the order of the code table, which is
    // the order FormatCommand reads them back in. Each one the table lists must be given, as there
    // are no defaults.
    void ReadCommand(const Line& line) {
        const std::string& name = line.Positional(0).text;
        const auto it = CodesByName().find(name);
        if (it == CodesByName().end()) line.Fail("unknown command '" + name + "'");
        const cComicCode* code = it->second;
        if (line.PositionalCount() != 1) line.Fail(name + " takes its operands as name=value");
        for (std::size_t i = 0; i < line.items.size(); ++i) {
            const std::string& key = line.items[i].key;
            if (key.empty()) continue;
            bool known = false;
            for (s32 k = 0; k < code->m_nOperandCount; ++k) known = known || key == code->m_Operand[k].m_pName;
            if (!known) line.Fail(name + " has no operand '" + key + "'");
            // Repeats have to be refused because Find returns the first match and a second value
            // would be dropped without notice.
            for (std::size_t j = i + 1; j < line.items.size(); ++j) {
                if (line.items[j].key == key) line.Fail("'" + key + "=' is given twice");
            }
        }
        Command command;
        command.line = line.number;
        command.code = code->m_nCode;
        // The position this command will have once it is pushed below. UseName stores it, so no
        // other command may be added in between.
        const std::size_t index = m_script.commands.size();
        for (s32 k = 0; k < code->m_nOperandCount; ++k) {
            const cComicOperand& operand = code->m_Operand[k];
            const Value* value = line.Find(operand.m_pName);
            if (!value) line.Fail(name + " needs " + operand.m_pName + "=");
            command.operands.push_back(Operand(line, operand, *value, index, std::size_t(k)));
        }
        m_script.commands.push_back(std::move(command));
    }

    // Turns one value into the float that is stored, choosing by the operand's kind. Resource
    // kinds accept a declared name or an index, label and block kinds an @name or a number, and
    // the remaining kinds a number alone.
    float Operand(const Line& line, const cComicOperand& operand, const Value& value, std::size_t command, std::size_t k) {
        const bool named = !value.quoted && !value.text.empty() && value.text[0] == '@';
        switch (operand.m_nKind) {
            case kComicOperandSprite: return m_sprites.Resolve(line, value);
            case kComicOperandSound: return m_sounds.Resolve(line, value);
            case kComicOperandMusic: return m_music.Resolve(line, value);
            case kComicOperandLabel:
            case kComicOperandBlock: {
                // Labels and blocks are numbered separately, so the same @name used for both
                // stands for two unrelated ids, which may or may not be equal.
                IdNames& names = operand.m_nKind == kComicOperandLabel ? m_labels : m_blocks;
                if (named) {
                    if (!IsIdentifier(std::string_view(value.text).substr(1))) line.Fail("'" + value.text + "' is no @name");
                    names.UseName(command, k, value.text);
                    // A placeholder that IdNames::Assign overwrites at the end of Parse.
                    return 0.0f;
                }
                const float number = Number(line, value, operand.m_pName);
                // Reserving the number keeps Assign from giving it to an @name and so joining two
                // ids the source keeps apart.
                names.UseNumber(number);
                return number;
            }
            default:
                if (named) line.Fail(std::string(operand.m_pName) + " takes a number, not a @name");
                return Number(line, value, operand.m_pName);
        }
    }

    Script m_script;
    NameTable m_textures{"texture"};
    NameTable m_sprites{"sprite"};
    NameTable m_sounds{"sound effect"};
    NameTable m_music{"music"};
    // Declarations seen so far in the first pass, by statement word.
    std::map<std::string, std::size_t> m_declared;
    std::set<std::string> m_seen;
    IdNames m_labels;
    IdNames m_blocks;
};

void FormatCommand(std::string& out, const Command& command) {
    const cComicCode* code = FindComicCode(command.code);
    // The named form needs the exact operand count because ReadCommand refuses both missing and
    // surplus operands. A known code holding four operands where the table lists five is therefore
    // written as raw, which keeps all four.
    if (code && command.operands.size() == code->m_nOperandCount) {
        out += code->m_pName;
        for (s32 k = 0; k < code->m_nOperandCount; ++k) {
            out += ' ';
            out += code->m_Operand[k].m_pName;
            out += '=';
            out += FormatFloat(command.operands[std::size_t(k)]);
        }
    } else {
        out += "raw " + std::to_string(command.code);
        for (float value : command.operands) out += ' ' + FormatFloat(value);
    }
    out += '\n';
}

}  // namespace

Script ParseScript(std::string_view source) { return Parser().Parse(source); }

// Writes statements in an order the parser accepts and leaves out values equal to the defaults.
// Resources get no names, so commands and sprites refer to them by index and the order within each
// list has to stay as it is.
std::string FormatScript(const Script& script) {
    std::string out;
    if (!CheckScript(script).empty()) out += "unchecked\n";
    if (script.header != 0) out += "header " + std::to_string(script.header) + "\n";
    for (const std::string& name : script.textures) out += "texture " + QuoteCp932(name) + "\n";
    for (const Sprite& sprite : script.sprites) {
        out += "sprite texture=" + std::to_string(sprite.texture) + " x=" + FormatFloat(sprite.x) +
               " y=" + FormatFloat(sprite.y) + " w=" + FormatFloat(sprite.w) + " h=" + FormatFloat(sprite.h) + "\n";
    }
    for (const SoundEffect& sound : script.soundEffects) {
        out += "se " + QuoteCp932(sound.name) + " channels=" + std::to_string(sound.channels) + "\n";
    }
    for (const Music& music : script.music) {
        out += "bgm " + QuoteCp932(music.name) + " a=" + FormatFloat(music.a) + " b=" + FormatFloat(music.b);
        if (music.flag != 0) out += " flag=" + std::to_string(music.flag);
        out += "\n";
    }
    if (script.pad != 0) out += "pad " + std::to_string(script.pad) + "\n";
    // The size is narrowed to 16 bits before comparing. With three commands a stored count of 3 is
    // left out, while -1 is written so that it survives the round trip.
    if (script.count && *script.count != std::int16_t(script.commands.size())) {
        out += "count " + std::to_string(*script.count) + "\n";
    }
    // The blank line is for the reader of the text; SplitLines drops lines without items.
    if (!out.empty() && !script.commands.empty()) out += "\n";
    for (const Command& command : script.commands) FormatCommand(out, command);
    return out;
}

std::vector<std::uint8_t> Assemble(std::string_view source) {
    const Script script = ParseScript(source);
    if (!script.unchecked) {
        const std::vector<std::string> errors = CheckScript(script);
        if (!errors.empty()) {
            std::string message = "the script breaks what the game relies on:";
            for (const std::string& error : errors) message += "\n  " + error;
            throw SourceError(0, message);
        }
    }
    return EncodeScript(script);
}

std::string Disassemble(const std::vector<std::uint8_t>& bytes) { return FormatScript(DecodeScript(bytes)); }

}  // namespace comic
