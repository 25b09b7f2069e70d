/*
 * Writes the skater's progress as JSON lines to one shared stream, which exists only between Open
 * and Close. Both controllers' step and event calls build an ordered object, whose keys keep their
 * insertion order, and hand it to Write. The controllers share the line helpers and differ in the
 * step counter they pass and the step fields they add. StepFields needs no open stream, so the
 * state can be read without tracing.
 */
#include "gameplay/PlayerTrace.h"

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "level/Main.h"
#include "level/R.h"

namespace {

// Null is the closed state, which IsOpen reports and the writers test.
std::unique_ptr<std::ofstream> file;

void Write(const nlohmann::ordered_json& line) {
    if (file) *file << line.dump() << '\n';
}

// The older controller's step in "skate1", whose registry has no `Player`; 0 elsewhere.
int MovementStep() {
    // Looked up on each call, so no pointer is kept across a scene reload.
    engine::GameObject* skater = engine::GameObject::Find("Player");
    const PlayerMovement* movement = skater ? skater->GetComponent<PlayerMovement>() : nullptr;
    return movement ? movement->idFrame : 0;
}

// The opening of every line: the skater's step, and where it is for a step line or what happened for an
// event line.
nlohmann::ordered_json StepLine(int step, const glm::vec3& at) {
    nlohmann::ordered_json line;
    line["step"] = step;
    line["x"] = at.x;
    line["y"] = at.y;
    line["z"] = at.z;
    return line;
}

nlohmann::ordered_json EventLine(int step, const std::string& event) {
    nlohmann::ordered_json line;
    line["step"] = step;
    line["event"] = event;
    return line;
}

void WriteEvent(int step, const std::string& event) {
    // Tested here as well as in Write, so a closed trace builds no JSON.
    if (file) Write(EventLine(step, event));
}

void WriteResolve(int step, int note, int score) {
    if (!file) return;
    nlohmann::ordered_json line = EventLine(step, "resolve");
    line["note"] = note;
    line["score"] = score;
    Write(line);
}

}  // namespace

bool PlayerTrace::Open(const std::filesystem::path& path, std::string* error) {
    // Opened in a local first: a failure leaves a trace that is already running untouched. Binary
    // mode keeps each line end a single byte.
    auto out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*out) {
        if (error) *error = path.string() + ": cannot write the trace";
        return false;
    }
    file = std::move(out);
    return true;
}

void PlayerTrace::Close() {
    // Lines may sit in the stream's buffer until this point.
    if (file) file->flush();
    file.reset();
}

bool PlayerTrace::IsOpen() {
    return file != nullptr;
}

void PlayerTrace::Step(const Player& p) {
    if (!file) return;
    Write(StepFields(p));
}

nlohmann::ordered_json PlayerTrace::StepFields(const Player& p) {
    const Main* main = R::get ? R::get->main.Get() : nullptr;
    nlohmann::ordered_json line = StepLine(p.StepCount(), p.transform().Position());
    line["state"] = p.state;
    line["speedHorizontal"] = p.speedHorizontal;
    // Three numbers in braces become a JSON array in x, y, z order.
    line["moveDirection"] = {p.moveDirection.x, p.moveDirection.y, p.moveDirection.z};
    line["grounded"] = p.grounded;
    line["prepareJumpTimer"] = p.prepareJumpTimer;
    line["combo"] = p.combo;
    line["currentScore"] = p.currentScore;
    // The key is written even without a Main, as 0.
    line["hiddenScore"] = main ? main->hiddenScore : 0;
    line["onTimerBeforePlaquage"] = p.onTimerBeforePlaquage;
    line["onTimerAfterPlaquage"] = p.onTimerAfterPlaquage;
    return line;
}

void PlayerTrace::Resolve(const Player& p, int note, int score) {
    WriteResolve(p.StepCount(), note, score);
}

void PlayerTrace::LevelEvent(const std::string& event, const nlohmann::ordered_json& fields) {
    if (!file) return;
    nlohmann::ordered_json line =
        EventLine(R::get && R::get->player ? R::get->player->StepCount() : MovementStep(), event);
    // A null or other non-object adds nothing. A field named "step" or "event" would overwrite the
    // value set above.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    Write(line);
}

void PlayerTrace::Event(const Player& p, const std::string& event) {
    WriteEvent(p.StepCount(), event);
}

// PlayerMovement raises idFrame at the start of its step and calls this at the end, so events
// raised during a step share that step line's number.
void PlayerTrace::Step(const PlayerMovement& p) {
    if (!file) return;
    Write(StepFields(p));
}

nlohmann::ordered_json PlayerTrace::StepFields(const PlayerMovement& p) {
    const Main* main = R::get ? R::get->main.Get() : nullptr;
    nlohmann::ordered_json line = StepLine(p.idFrame, p.transform().Position());
    line["onTrick"] = p.onTrick;
    line["onGrind1"] = p.onGrind1;
    line["onGrind2"] = p.onGrind2;
    line["speedHorizontal"] = p.speedHorizontal;
    line["moveDirection"] = {p.moveDirection.x, p.moveDirection.y, p.moveDirection.z};
    line["grounded"] = p.grounded;
    line["prepareJumpTimer"] = p.prepareJumpTimer;
    line["currentScore"] = p.currentScore;
    line["hiddenScore"] = main ? main->hiddenScore : 0;
    line["onTimerBeforePlaquage"] = p.onTimerBeforePlaquage;
    line["onTimerAfterPlaquage"] = p.onTimerAfterPlaquage;
    line["timerPlaquage"] = p.timerPlaquage;
    line["plaquageRewardPush"] = p.plaquageRewardPush;
    return line;
}

// Called before currentScore is cleared, with the grade's factor already in the score: 12 points
// at kPerfect arrive as 12 * 10 * 1.5 = 180. A late landing graded in Update carries the last
// finished step's number.
void PlayerTrace::Resolve(const PlayerMovement& p, int note, int score) {
    WriteResolve(p.idFrame, note, score);
}

void PlayerTrace::Event(const PlayerMovement& p, const std::string& event) {
    WriteEvent(p.idFrame, event);
}
