// The command dispatch of the comic script runner: one handler table per group of the shared
// command table (Core/ComicCodes.h), merged into one lookup by code. Each group's table is
// checked when it is compiled: it holds every code of its group exactly once and nothing else.
#include <array>
#include <cstddef>

#include "Core/Assert.h"
#include "Core/ComicCodes.h"
#include "Core/cComicScript.h"

namespace {

// Turns the code of a script command into the member function that carries it out. Three
// compile-time tables pair codes with handlers, and CoversGroup compares each with the shared code
// table before Register copies them into one array indexed by code. At run time FindHandler only
// reads that array, and Execute calls what it finds on the command at m_CmdNo. The only state
// involved is the runner's own: a handler moves m_CmdNo itself, and its return value goes back
// unchanged to the caller of Execute.
struct Entry {
    // Doubles as the index into the merged table, so it must lie in 0..kComicCodeLimit - 1;
    // CoversGroup rejects anything else.
    s16 m_nCode;
    // Need not be unique: several codes may share a handler, which can then tell them apart by
    // reading the command's code again.
    cComicScript::Handler m_Handler;
};

// `entries` hold exactly the codes of `group`, each once. By index, not by pointer: the
// sanitizer build does not compare table addresses at compile time.
template <std::size_t N>
constexpr bool CoversGroup(u8 group, const Entry (&entries)[N]) {
    std::size_t inGroup = 0;
    for (const cComicCode& code : ComicCodeTable::kCodes) inGroup += code.m_nGroup == group ? 1 : 0;
    // Equal counts alone prove nothing. Together with the membership and duplicate tests below
    // they leave no gap: for a group of three codes A, B, C, the entries A, B, B pass here but
    // fail as a duplicate, and A, B fail here because 2 is not 3.
    if (inGroup != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        const s16 code = entries[i].m_nCode;
        // Must come before the kIndex lookup, since a negative code cast to size_t would become a
        // huge index.
        if (code < 0 || code >= kComicCodeLimit) return false;
        // kIndex gives the code's row in kCodes, negative when the shared table has no such code.
        // A code has one row and so one group, which means no code can pass the check for two of
        // the handler tables.
        const s16 k = ComicCodeTable::kIndex[std::size_t(code)];
        if (k < 0 || ComicCodeTable::kCodes[std::size_t(k)].m_nGroup != group) return false;
        // Starting at i + 1 compares each pair once and keeps an entry from matching itself.
        for (std::size_t j = i + 1; j < N; ++j) {
            if (entries[j].m_nCode == code) return false;
        }
    }
    return true;
}

// Writes without any test: an index out of range or a code entered twice is ruled out beforehand
// by CoversGroup. As the groups share no code, the order in which the tables are registered does
// not matter.
template <std::size_t N>
constexpr void Register(std::array<cComicScript::Handler, kComicCodeLimit>& table, const Entry (&entries)[N]) {
    for (const Entry& e : entries) table[std::size_t(e.m_nCode)] = e.m_Handler;
}

}  // namespace

cComicScript::Handler cComicScript::FindHandler(s32 code) {
    using C = cComicScript;
    // Closing codes map to CmdMarker because they only need stepping over: a wait whose condition
    // held runs on into its block and meets the end code, while a timed-out wait jumps straight to
    // it. ElseCounter is a plain marker too, so a counter section that ran continues into the else
    // part. RandomElse differs: it needs its own handler to jump to RandomEnd, and a failed
    // RandomIf therefore resumes one command after the marker it finds. The codes on CmdWaitUntil
    // get their operand positions and end code from FindComicWaitUntil, and their test from
    // TestWaitCondition.
    static constexpr Entry kFlow[] = {
        {ComicCode::End, &C::CmdEnd},
        {ComicCode::WaitButton, &C::CmdWaitButton},
        {ComicCode::WaitFrames, &C::CmdWaitFrames},
        {ComicCode::SkipTarget, &C::CmdSkipTarget},
        {ComicCode::AllowSkip, &C::CmdAllowSkip},
        {ComicCode::WaitCpuNear, &C::CmdWaitUntil},
        {ComicCode::EndWaitCpuNear, &C::CmdMarker},
        {ComicCode::WaitCpuOrder, &C::CmdWaitUntil},
        {ComicCode::EndWaitCpuOrder, &C::CmdMarker},
        {ComicCode::WaitPlayerAction, &C::CmdWaitUntil},
        {ComicCode::EndWaitPlayerAction, &C::CmdMarker},
        {ComicCode::IfGoalTrain, &C::CmdIfGoalTrain},
        {ComicCode::EndIfGoalTrain, &C::CmdMarker},
        {ComicCode::ResetClock, &C::CmdResetClock},
        {ComicCode::WaitClock, &C::CmdWaitClock},
        {ComicCode::WaitDerail, &C::CmdWaitUntil},
        {ComicCode::EndWaitDerail, &C::CmdMarker},
        {ComicCode::WaitSpeed, &C::CmdWaitUntil},
        {ComicCode::EndWaitSpeed, &C::CmdMarker},
        {ComicCode::AddCounter, &C::CmdAddCounter},
        {ComicCode::IfCounter, &C::CmdIfCounter},
        {ComicCode::ElseCounter, &C::CmdMarker},
        {ComicCode::ElseIfCounter, &C::CmdElseIfCounter},
        {ComicCode::EndIfCounter, &C::CmdEndIfCounter},
        {ComicCode::Notify, &C::CmdNotify},
        {ComicCode::RandomIf, &C::CmdRandomIf},
        {ComicCode::RandomElse, &C::CmdRandomElse},
        {ComicCode::RandomEnd, &C::CmdMarker},
        {ComicCode::WaitEmergencyBrake, &C::CmdWaitUntil},
        {ComicCode::EndWaitEmergencyBrake, &C::CmdMarker},
        {ComicCode::WaitTrackChange, &C::CmdWaitUntil},
        {ComicCode::EndWaitTrackChange, &C::CmdMarker},
        {ComicCode::IfPlayTime, &C::CmdIfPlayTime},
        {ComicCode::EndIfPlayTime, &C::CmdMarker},
        {ComicCode::WaitOnRail, &C::CmdWaitUntil},
        {ComicCode::EndWaitOnRail, &C::CmdMarker},
        {ComicCode::Label, &C::CmdMarker},
        {ComicCode::Goto, &C::CmdGoto},
        {ComicCode::GotoByFormation, &C::CmdGotoByFormation},
        {ComicCode::GotoRandom, &C::CmdGotoRandom},
        {ComicCode::GotoByButton, &C::CmdGotoByButton},
        {ComicCode::WaitOnRailAny, &C::CmdWaitUntil},
    };
    static constexpr Entry kPicture[] = {
        {ComicCode::PlayRaceBgm, &C::CmdPlayRaceBgm},
        {ComicCode::CameraMove, &C::CmdCameraMove},
        {ComicCode::CameraLookAt, &C::CmdCameraLookAt},
        {ComicCode::WaitCamera, &C::CmdWaitCamera},
        {ComicCode::ActorSprite, &C::CmdActorSprite},
        {ComicCode::ActorMove, &C::CmdActorMove},
        {ComicCode::ActorFade, &C::CmdActorFade},
        {ComicCode::WaitActor, &C::CmdWaitActor},
        {ComicCode::ActorRaceView, &C::CmdActorRaceView},
        {ComicCode::ShowOverlay, &C::CmdShowOverlay},
        {ComicCode::ActorRaceViewOff, &C::CmdActorRaceViewOff},
        {ComicCode::CameraPan, &C::CmdCameraPan},
        {ComicCode::CameraZoom, &C::CmdCameraZoom},
        {ComicCode::FadeOverlay, &C::CmdFadeOverlay},
        {ComicCode::WaitOverlay, &C::CmdWaitOverlay},
        {ComicCode::WaitCameraPan, &C::CmdWaitCameraPan},
        {ComicCode::CutIn, &C::CmdCutIn},
        {ComicCode::WaitCutIn, &C::CmdWaitCutIn},
        {ComicCode::CloseMessage, &C::CmdCloseMessage},
        {ComicCode::StopCutIn, &C::CmdStopCutIn},
        {ComicCode::PlaySE, &C::CmdPlaySE},
        {ComicCode::StopSE, &C::CmdStopSE},
        {ComicCode::PlayBgm, &C::CmdPlayBgm},
        {ComicCode::StopBgm, &C::CmdStopBgm},
        {ComicCode::FadeBgm, &C::CmdFadeBgm},
        {ComicCode::HideActors, &C::CmdHideActors},
        {ComicCode::RaceBgmVolume, &C::CmdRaceBgmVolume},
        {ComicCode::SpawnObject, &C::CmdSpawnObject},
        {ComicCode::ObjectPosition, &C::CmdObjectPosition},
        {ComicCode::MoveObject, &C::CmdMoveObject},
        {ComicCode::StopObject, &C::CmdStopObject},
        {ComicCode::Fade, &C::CmdFade},
        {ComicCode::PlayObject, &C::CmdPlayObject},
        {ComicCode::SpawnFreeObject, &C::CmdSpawnFreeObject},
        {ComicCode::TweenObjectX, &C::CmdTweenObjectX},
        {ComicCode::TweenObjectY, &C::CmdTweenObjectY},
        {ComicCode::TweenObjectZ, &C::CmdTweenObjectZ},
        {ComicCode::ActorAltDraw, &C::CmdActorAltDraw},
        {ComicCode::ActorBlur, &C::CmdActorBlur},
        {ComicCode::ActorBlurSpeed, &C::CmdActorBlurSpeed},
        {ComicCode::ObjectsStopFollowCamera, &C::CmdObjectsStopFollowCamera},
        {ComicCode::ActorShake, &C::CmdActorShake},
        {ComicCode::PlayRandomSE, &C::CmdPlayRandomSE},
        {ComicCode::ActorScale, &C::CmdActorScale},
        {ComicCode::WaitRandomSE, &C::CmdWaitRandomSE},
    };
    // StartSignal and StartSignalB run the same handler; StartSignalAlt has its own.
    static constexpr Entry kRace[] = {
        {ComicCode::StartRace, &C::CmdStartRace},
        {ComicCode::EndRace, &C::CmdEndRace},
        {ComicCode::CameraToView, &C::CmdCameraToView},
        {ComicCode::StartSignal, &C::CmdStartSignal},
        {ComicCode::CpuFlags, &C::CmdCpuFlags},
        {ComicCode::CpuBehaviour, &C::CmdCpuBehaviour},
        {ComicCode::SlowMotion, &C::CmdSlowMotion},
        {ComicCode::EventCamera, &C::CmdEventCamera},
        {ComicCode::Replay, &C::CmdReplay},
        {ComicCode::Goal, &C::CmdGoal},
        {ComicCode::SpeedTween, &C::CmdSpeedTween},
        {ComicCode::SetTrainFlags, &C::CmdSetTrainFlags},
        {ComicCode::LightTween, &C::CmdLightTween},
        {ComicCode::ViewCameraOffset, &C::CmdViewCameraOffset},
        {ComicCode::ViewCameraTurnX, &C::CmdViewCameraTurnX},
        {ComicCode::ViewCameraTurnY, &C::CmdViewCameraTurnY},
        {ComicCode::ViewCameraTurnZ, &C::CmdViewCameraTurnZ},
        {ComicCode::TrackChangeRight, &C::CmdTrackChangeRight},
        {ComicCode::TrackChangeLeft, &C::CmdTrackChangeLeft},
        {ComicCode::PlaceOnRail, &C::CmdPlaceOnRail},
        {ComicCode::SetOutOfRace, &C::CmdSetOutOfRace},
        {ComicCode::BogieMarkers, &C::CmdBogieMarkers},
        {ComicCode::RestartScript, &C::CmdRestartScript},
        {ComicCode::OpenStory, &C::CmdOpenStory},
        {ComicCode::OpenMode, &C::CmdOpenMode},
        {ComicCode::OpenChar, &C::CmdOpenChar},
        {ComicCode::SaveSystem, &C::CmdSaveSystem},
        {ComicCode::StartSignalAlt, &C::CmdStartSignalAlt},
        {ComicCode::SetTrainFlags2, &C::CmdSetTrainFlags2},
        {ComicCode::HideRaceDisplay, &C::CmdHideRaceDisplay},
        {ComicCode::OpenCourse, &C::CmdOpenCourse},
        {ComicCode::EndSpeedTween, &C::CmdEndSpeedTween},
        {ComicCode::StopScript, &C::CmdStopScript},
        {ComicCode::StartSignalB, &C::CmdStartSignal},
        {ComicCode::TrackChange, &C::CmdTrackChange},
        {ComicCode::SkipStations, &C::CmdSkipStations},
        {ComicCode::ShowCarPart, &C::CmdShowCarPart},
        {ComicCode::TailLampTween, &C::CmdTailLampTween},
        {ComicCode::MoveHuta, &C::CmdMoveHuta},
        {ComicCode::MoveGn, &C::CmdMoveGn},
    };
    // A code added to the shared table, or moved to another group, stops the build here until the
    // matching handler table follows.
    static_assert(CoversGroup(kComicGroupFlow, kFlow), "the flow handlers differ from the flow codes");
    static_assert(CoversGroup(kComicGroupPicture, kPicture), "the picture handlers differ from the picture codes");
    static_assert(CoversGroup(kComicGroupRace, kRace), "the race handlers differ from the race codes");
    // Built by a lambda evaluated at compile time, so the table is ready before any script runs
    // and needs no set-up call.
    static constexpr std::array<Handler, kComicCodeLimit> kTable = [] {
        // The empty braces set every slot to null, so numbers between the used codes read as "no
        // handler".
        std::array<Handler, kComicCodeLimit> table{};
        Register(table, kFlow);
        Register(table, kPicture);
        Register(table, kRace);
        return table;
    }();
    // Filters codes the shared table does not know before the array is indexed, because `code` is
    // a plain s32 taken from script data.
    if (FindComicCode(code) == nullptr) return nullptr;
    return kTable[std::size_t(code)];
}

// Needs m_CmdNo to be a valid index into loaded script data; it does not test this itself. It
// never advances the script: a handler that neither calls Next nor jumps is run again on the same
// command.
u8 cComicScript::Execute(f32 step) {
    // The reference stays on this command even after the handler has changed m_CmdNo, so operands
    // can still be read after a Next or a jump. The command list must stay alive until the handler
    // returns.
    const COMIC_CMD& cmd = Command(m_CmdNo);
    const Handler handler = FindHandler(cmd.GetCode());
    // Tested before the call, since calling through a null member pointer is undefined behaviour.
    VANT_ASSERT(handler != nullptr, "コマンドがありません");
    // CmdWaitFrames, for example, returns 1 while its wait lasts, then advances and returns 0.
    // CmdWaitButton returns 1 even after calling Next, so the command after it starts in the next
    // frame.
    return (this->*handler)(cmd, step);
}
