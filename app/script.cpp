/*
 * Parses scenario scripts and plays them against the engine. ParseScript turns the text into
 * numbered word lists, and Run validates the whole list before it executes the first command, so a
 * typo near the end shows up at once. Commands get the runner passed in and advance the game
 * through RunFrames and RunSeconds; a ScriptFailure thrown on the way ends the run with the status
 * it carries.
 */
#include "app/script.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/script_commands.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"

namespace app {

using engine::Engine;
using engine::GameObject;

bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so messages give the line's place in the file.
    ++number;
    ScriptLine line;
    line.number = number;
    line.text = raw;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (quoted) {
        if (c == '\\' && i + 1 < raw.size()) {
          word += raw[++i];
        } else if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
        continue;
      }
      if (c == '#' && !inWord) break;  // comment (a '#' inside a word is a component reference)
      if (c == '"') {
        // Setting inWord here makes "" an empty argument instead of nothing. A quote may also open
        // in mid-word: a"b c" is the single word ab c.
        quoted = inWord = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord) line.words.push_back(word), word.clear(), inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (quoted) {
      error = "line " + std::to_string(number) + ": unterminated quote";
      return false;
    }
    if (inWord) line.words.push_back(word);
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return true;
}

bool ScriptRunner::Validate(const std::vector<ScriptLine>& lines, std::string& error) const {
  for (auto& l : lines) {
    size_t nameWords = 0;
    std::string why;
    const ScriptCommand* c = FindScriptCommand(l.words, nameWords, why);
    if (c) {
      // A name can take more than one word: "expect toast X" has nameWords 2 and the one argument
      // X.
      std::vector<std::string> args(l.words.begin() + long(nameWords), l.words.end());
      if (ValidateArgs(*c, args, why)) continue;
    }
    error = "line " + std::to_string(l.number) + ": " + why;
    return false;
  }
  return true;
}

void ScriptRunner::RunFrames(int n) {
  float dt = 1.0f / float(fps_);
  for (int i = 0; i < n; ++i) {
    // Kept for comparison, so a message left by an earlier load is not blamed on this frame.
    std::string before = engine::SceneManager::lastError();
    Engine::Get().Tick(dt);
    if (view_.showFrame && !view_.showFrame()) Bad("the window was closed");
    if (engine::SceneManager::lastError() != before)
      Bad("scene refused: " + engine::SceneManager::lastError());
  }
}

void ScriptRunner::RunSeconds(float s) {
  // Rounds to the nearest frame: 0.33 s at 60 fps is 19.8, so 20 frames.
  RunFrames(int(std::lround(s * float(fps_))));
}

int ScriptRunner::Run(const std::vector<ScriptLine>& lines) {
  std::string error;
  if (!Validate(lines, error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return 2;
  }
  for (auto& l : lines) {
    try {
      size_t nameWords = 0;
      // Used without a null check because Validate has already found a command for this same line.
      const ScriptCommand* c = FindScriptCommand(l.words, nameWords, error);
      std::vector<std::string> args(l.words.begin() + long(nameWords), l.words.end());
      c->run(*this, ScriptArgs(*c, args));
    } catch (const ScriptFailure& f) {
      std::fprintf(stderr, "script line %d: %s\n  %s\n", l.number, l.text.c_str(),
                   f.message.c_str());
      return f.status;
    }
  }
  std::printf("script passed (%zu commands)\n", lines.size());
  return 0;
}

}  // namespace app
