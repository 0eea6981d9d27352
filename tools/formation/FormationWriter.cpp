/*
 * Packs formations into the byte layout of the formation file and, separately, checks them against
 * its limits. The layout has no tags or padding: fields follow each other in a fixed order and
 * variable-length parts start with a count byte, so the order of the calls in EncodeFormation is
 * the format. Encode throws FormatError at the first thing it cannot write, while Validate gathers
 * every problem it finds as messages. Encode does not run Validate; that is left to the caller.
 */
#include "FormationWriter.h"

#include <bit>
#include <string_view>

namespace formation {

// The order matters: values are written to the file in this order, and ReadPhysics stores each one
// at its name's index. Swapping two rows would swap their places in the file.
const std::array<PhysicsName, kPhysicsCount> kPhysicsNames = {{
    {"notchSlope", 40.0f},      {"accelFull", 0.02f},       {"accelEmpty", 0.02f},
    {"gaugeFull", 50.0f},       {"slopeNeg", 0.1f},         {"slopePos", 0.1f},
    {"notchBase", 1000.0f},     {"value8", 3600.0f},        {"brakeWeak", 0.1f},
    {"value10", 0.1f},          {"brakeStrong", 0.8f},      {"value12", 0.8f},
    {"value13", 0.8f},          {"value14", 0.8f},          {"brakeEmergency", 0.1f},
    {"value16", 60.0f},         {"pressureFull", 50.0f},    {"value18", 1.0f},
    {"driftSpeedMul", 1.0f},    {"derailAngle", 20.0f},     {"straddleSpeedMul", 1.1f},
    {"value22", 1.32f},         {"value23", 60.0f},         {"driftDecay", 2.0f},
    {"hopSwing", 2.0f},         {"changeTime", 60.0f},      {"headDerailDrag", 0.01f},
    {"carDerailDrag", 0.01f},   {"slideFactor", 60.0f},     {"derailFloorSpeedKmh", 40.0f},
}};

// Formations built without JSON start from the same fallbacks as those read from it.
Formation::Formation() {
    for (std::size_t i = 0; i < kPhysicsCount; ++i) {
        physics[i] = kPhysicsNames[i].fallback;
    }
}

namespace {

// Collects the output in memory, so an exception partway leaves nothing written outside this
// object.
class ByteWriter {
public:
    void U8(std::uint8_t v) { m_Bytes.push_back(v); }

    // Shifting the bits out lowest byte first gives little-endian output on any host: 1.0 is
    // 0x3F800000 and becomes 00 00 80 3F.
    void F32(float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            m_Bytes.push_back(std::uint8_t(bits >> (8 * i)));
        }
    }

    // Throws before adding anything. Without the test 256 would be written as 0 and everything
    // after it would be read at the wrong place.
    void Count(std::size_t n, std::string_view what) {
        if (n > 0xFF) {
            throw FormatError(std::string(what) + ": " + std::to_string(n) + " does not fit a count byte");
        }
        U8(std::uint8_t(n));
    }

    // The length in bytes comes first and no terminator follows: "E223" becomes 04 45 32 32 33.
    void Text(const std::string& text, std::string_view what) {
        Count(text.size(), what);
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }

    // The parameter type needs its namespace because this method's own name hides the type inside
    // the class.
    void Light(const formation::Light& light, const std::string& what) {
        Text(light.pictureA, what + ".pictureA");
        Text(light.pictureB, what + ".pictureB");
        F32(light.size);
        F32(light.range);
        for (std::uint8_t c : light.rgba) {
            U8(c);
        }
    }

    // Empties the writer, so this is the last call made on it.
    std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

// `at` only serves error messages and never reaches the output.
void EncodeFormation(ByteWriter& out, const Formation& f, const std::string& at) {
    out.Text(f.name, at + ".name");
    out.Count(f.notches.size(), at + ".notches");
    // Stored by column: all speeds, then all values. Notches (40, 900) and (80, 700) are written
    // as 40, 80, 900, 700.
    for (const Notch& n : f.notches) {
        out.F32(n.speedKmh);
    }
    for (const Notch& n : f.notches) {
        out.F32(n.value);
    }
    for (float v : f.physics) {
        out.F32(v);
    }
    out.F32(f.recoverTime);
    out.F32(f.recoverSwing);
    out.U8(f.bogieCount);
    out.Text(f.bogieModel, at + ".bogieModel");
    out.U8(f.carCount);
    // Also by column, all bodies before all collisions. No count is written because the number of
    // kinds is fixed.
    for (const CarKind& kind : f.carKinds) {
        out.Text(kind.body, at + ".carKinds.body");
    }
    for (const CarKind& kind : f.carKinds) {
        out.Text(kind.collision, at + ".carKinds.collision");
    }
    out.Count(f.extraModels.size(), at + ".extraModels");
    for (const std::string& model : f.extraModels) {
        out.Text(model, at + ".extraModels");
    }
    // carExtra has no count byte of its own; its length in the file follows from carCount, so the
    // two must agree. Without extra models it is left out entirely, even if the formation has
    // entries for it.
    if (!f.extraModels.empty()) {
        if (f.carExtra.size() != f.carCount) {
            throw FormatError(at + ".carExtra: needs one entry per car (" + std::to_string(f.carCount) + ")");
        }
        for (std::uint8_t index : f.carExtra) {
            out.U8(index);
        }
    }
    for (std::uint8_t part : f.optionParts) {
        out.U8(part);
    }
    // All five share one label, so a message about a text that is too long does not say which of
    // them it was.
    for (const std::string* name : {&f.runStream, &f.soundName2, &f.notchStem, &f.soundName4, &f.stream1}) {
        out.Text(*name, at + ".sounds");
    }
    // These bytes sit between stream1 and stream1Blocks, which is why the latter is not in the
    // loop above.
    for (std::uint8_t b : f.skipped) {
        out.U8(b);
    }
    out.Text(f.stream1Blocks, at + ".stream1Blocks");
    out.Text(f.name7, at + ".name7");
    out.U8(f.byte1);
    out.Text(f.name8, at + ".name8");
    out.U8(f.byte2);
    out.Text(f.name9, at + ".name9");
    out.Count(f.headLights.size(), at + ".headLights");
    // Head lights are stored whole, one after the other, unlike the notches.
    for (std::size_t i = 0; i < f.headLights.size(); ++i) {
        out.Light(f.headLights[i], at + ".headLights[" + std::to_string(i) + "]");
    }
    out.Count(f.tailLamps.size(), at + ".tailLamps");
    // Tail lamps are split into three runs: all models, all trail lengths, then all lights.
    for (const TailLamp& lamp : f.tailLamps) {
        out.Text(lamp.model, at + ".tailLamps.model");
    }
    for (const TailLamp& lamp : f.tailLamps) {
        out.U8(lamp.trailLength);
    }
    for (std::size_t i = 0; i < f.tailLamps.size(); ++i) {
        out.Light(f.tailLamps[i].light, at + ".tailLamps[" + std::to_string(i) + "]");
    }
}

// Places named here lack the "$." that the paths of the JSON reader start with.
std::string Where(std::size_t i) { return "formations[" + std::to_string(i) + "]"; }

// The limit itself is still allowed. Sizes are cp932 bytes, so ten full-width characters count as
// 20.
void CheckText(std::vector<std::string>& errors, const std::string& text, std::size_t limit, const std::string& what) {
    if (text.size() > limit) {
        errors.push_back(what + ": " + std::to_string(text.size()) + " bytes, at most " + std::to_string(limit));
    }
}

void CheckCount(std::vector<std::string>& errors, std::size_t n, std::size_t limit, const std::string& what) {
    if (n > limit) {
        errors.push_back(what + ": " + std::to_string(n) + ", at most " + std::to_string(limit));
    }
}

// Adds to `errors` and carries on, so one run shows all problems of a formation.
void ValidateFormation(std::vector<std::string>& errors, const Formation& f, const std::string& at) {
    CheckText(errors, f.name, kMaxText, at + ".name");
    CheckCount(errors, f.notches.size(), kMaxNotches, at + ".notches");
    if (f.bogieCount != 1 && f.bogieCount != 2) {
        errors.push_back(at + ".bogieCount: must be 1 or 2");
    }
    // The JSON reader accepts any byte from 0 to 255, so a carCount of 0 or 200 is first caught
    // here.
    if (f.carCount < 1 || f.carCount > 127) {
        errors.push_back(at + ".carCount: must be 1 to 127");
    }
    CheckText(errors, f.bogieModel, kMaxText, at + ".bogieModel");
    for (const CarKind& kind : f.carKinds) {
        CheckText(errors, kind.body, kMaxText, at + ".carKinds.body");
        CheckText(errors, kind.collision, kMaxText, at + ".carKinds.collision");
    }
    CheckCount(errors, f.extraModels.size(), kMaxExtraModels, at + ".extraModels");
    for (const std::string& model : f.extraModels) {
        CheckText(errors, model, kMaxText, at + ".extraModels");
    }
    // The same condition makes EncodeFormation throw; here it becomes one message among the
    // others.
    if (!f.extraModels.empty() && f.carExtra.size() != f.carCount) {
        errors.push_back(at + ".carExtra: needs one entry per car");
    }
    for (const std::string* name : {&f.runStream, &f.soundName2, &f.notchStem, &f.soundName4, &f.stream1,
                                     &f.stream1Blocks, &f.name7, &f.name8, &f.name9}) {
        CheckText(errors, *name, kMaxText, at + ".sounds");
    }
    CheckCount(errors, f.headLights.size(), kMaxHeadLights, at + ".headLights");
    for (const Light& light : f.headLights) {
        // Light pictures have their own limit, separate from the one for other texts.
        CheckText(errors, light.pictureA, kMaxLightPicture, at + ".headLights.pictureA");
        CheckText(errors, light.pictureB, kMaxLightPicture, at + ".headLights.pictureB");
    }
    CheckCount(errors, f.tailLamps.size(), kMaxTailLamps, at + ".tailLamps");
    for (const TailLamp& lamp : f.tailLamps) {
        CheckText(errors, lamp.model, kMaxText, at + ".tailLamps.model");
        CheckText(errors, lamp.light.pictureA, kMaxLightPicture, at + ".tailLamps.pictureA");
        CheckText(errors, lamp.light.pictureB, kMaxLightPicture, at + ".tailLamps.pictureB");
    }
}

}  // namespace

// The output starts directly with the number of formations. An empty list encodes to a single zero
// byte, though Validate reports it.
std::vector<std::uint8_t> Encode(const std::vector<Formation>& formations) {
    ByteWriter out;
    out.Count(formations.size(), "formations");
    for (std::size_t i = 0; i < formations.size(); ++i) {
        EncodeFormation(out, formations[i], Where(i));
    }
    return out.Take();
}

// An empty result means that no check failed.
std::vector<std::string> Validate(const std::vector<Formation>& formations) {
    std::vector<std::string> errors;
    if (formations.empty()) {
        errors.push_back("formations: at least one is needed");
    }
    CheckCount(errors, formations.size(), kMaxFormations, "formations");
    for (std::size_t i = 0; i < formations.size(); ++i) {
        ValidateFormation(errors, formations[i], Where(i));
    }
    return errors;
}

}  // namespace formation
