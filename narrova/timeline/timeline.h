// A parsed timeline: a flat list of events. Blocks (if/elif/else, choice
// options) are compiled into branch and jump events with target indices, so
// the position in a running timeline is one number.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/value.h"
#include "narrova/timeline/expression.h"

namespace narrova {

// A narration line (no speaker) or a speaker line.
struct TextEvent {
    // A character id from the character book, or, when `ad_hoc` is set, a
    // name shown as written (a speaker without a definition).
    std::string speaker;
    bool ad_hoc { false };
    // Portrait to switch the speaker to while the line shows; empty keeps it.
    std::string portrait;
    // Raw text: BBCode and {variable} references are kept for display time.
    std::string text;
};

enum class CharacterAction { Join, Leave, Update };

struct CharacterEvent {
    CharacterAction action { CharacterAction::Join };
    std::string character; // character id; empty with `everyone` for "leave all"
    bool everyone { false };
    std::string portrait; // empty: the character's default (join) or unchanged (update)
    std::optional<int> position;
};

struct ChoiceOption {
    std::string text;
    ExpressionPtr condition; // null: always offered
    // When the condition fails: shown but not choosable (true) or not shown (false).
    bool disabled_when_false { false };
    bool always_disabled { false };
    int target { -1 };
};

struct ChoiceEvent {
    std::vector<ChoiceOption> options;
    int end { -1 }; // the first event after the choice and its blocks
};

enum class SetOp { Assign, Add, Subtract };

struct SetEvent {
    std::string name;
    SetOp op { SetOp::Assign };
    ExpressionPtr value;
};

// Goes on with the next event when the condition holds, else at `else_target`.
struct BranchEvent {
    ExpressionPtr condition;
    int else_target { -1 };
};

// Within the timeline (`timeline` empty, `target` the event index, -1 for a
// label that does not exist) or to a label of another timeline (an empty
// label means its first event).
struct JumpEvent {
    std::string timeline;
    std::string label;
    int target { -1 };
};

struct LabelEvent {
    std::string name;
};

struct BackgroundEvent {
    std::string path; // empty: clear the background
    std::string transition;
    double duration { 0 };
};

struct AudioEvent {
    std::string channel;
    std::string path;
    // Only what the line sets: "volume" (dB), "fade" (s), "loop", "audio_bus".
    engine::Dict overrides;
};

struct StopAudioEvent {
    std::string channel; // empty: every channel
    double fade { 0 };
};

struct WaitEvent {
    double seconds { 0 };
};

struct CallEvent {
    std::string operation;
    std::vector<ExpressionPtr> arguments; // literals and variables only
};

struct EndEvent { };

enum class EventKind { Text, Character, Choice, Set, Branch, Jump, Label, Background, Audio, StopAudio, Wait, Call, End };

struct Event {
    using Data = std::variant<TextEvent, CharacterEvent, ChoiceEvent, SetEvent, BranchEvent, JumpEvent, LabelEvent,
        BackgroundEvent, AudioEvent, StopAudioEvent, WaitEvent, CallEvent, EndEvent>;

    int line { 0 };
    Data data;

    EventKind kind() const { return EventKind(data.index()); }
    template<typename T> T const* as() const { return std::get_if<T>(&data); }
};

std::string_view event_kind_name(EventKind kind);

struct Timeline {
    // The timeline's identity: its resource path, "narrova/timeline/0-0Prologue.timeline".
    std::string path;
    std::vector<Event> events;
    std::unordered_map<std::string, int> labels;
    int error_count { 0 };

    std::optional<int> label_index(std::string const& name) const {
        auto it = labels.find(name);
        return it == labels.end() ? std::nullopt : std::optional<int>(it->second);
    }
};

} // namespace narrova
