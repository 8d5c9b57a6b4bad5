// Writing one setting back into the player's settings file changes that value's text only.
#include "engine/settings_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using json = nlohmann::json;

// Runs SetSettingInText over tables of small JSON texts, many of them with comments. Each row
// hands over a fresh copy of its text, one key and a new value, and the edit happens in that copy.
// The first test compares the whole result byte for byte, so spacing, comments and number spelling
// count. The second wants false, the text as it was and a message holding a given fragment. Rows
// share no state, so their order does not matter.
TEST(SettingsText, OneValueChangesAndEveryOtherByteStays) {
  struct Case {
    const char* name;
    std::string text;
    const char* key;
    // A brace list becomes an object when every element is a pair starting with a string, and an
    // array otherwise, so {"T", "G"} means ["T", "G"].
    json value;
    std::string expected;
  };
  const std::string header = "// my settings\n/* keep */\n";
  const Case cases[] = {
      {"a value replaced, comments around it kept",
       header + "{\n  // loud\n  \"audio.music_volume\": 0.9, // was 1\n  \"x\": 1\n}\n",
       "audio.music_volume", 0.4,
       header + "{\n  // loud\n  \"audio.music_volume\": 0.4, // was 1\n  \"x\": 1\n}\n"},
      {"an unchanged value leaves the text as it is", "{ \"a\" : 1.50 , /* c */ \"b\": [1,2] }",
       "a", 1.5, "{ \"a\" : 1.50 , /* c */ \"b\": [1,2] }"},
      {"a member of an object changes in place",
       "{\n  \"controls\": {\n    // mine\n    \"keyboard\": {\"throttle\": [\"W\"], \"brake\": "
       "[\"S\"]}\n  }\n}",
       "controls", json{{"keyboard", {{"throttle", {"Up"}}, {"brake", {"S"}}}}},
       "{\n  \"controls\": {\n    // mine\n    \"keyboard\": {\"throttle\": [\"Up\"], \"brake\": "
       "[\"S\"]}\n  }\n}"},
      {"a new key after the last, its comment staying with it", "{\n  \"x\": 1 // one\n}\n",
       "controls", json{{"keyboard", {{"flip", {"T", "G"}}}}},
       "{\n  \"x\": 1, // one\n  \"controls\": {\n    \"keyboard\": {\n      \"flip\": [\"T\", "
       "\"G\"]\n    }\n  }\n}\n"},
      {"a new key in an object on one line", "{\"x\": 1}", "y", "z", "{\"x\": 1, \"y\": \"z\"}"},
      {"a new key in an empty object", "{}", "y", 2, "{\n  \"y\": 2\n}"},
      {"of two equal keys, the last (the one read) changes", "{\"a\": 1, \"a\": 2}", "a", 3,
       "{\"a\": 1, \"a\": 3}"},
      {"strings with braces, escapes and comment marks inside", "{\"u\": \"}{//\\\"/*\", \"v\": 1}",
       "v", 2, "{\"u\": \"}{//\\\"/*\", \"v\": 2}"},
      {"a key written with escapes", "{\"\\u0061\": 1}", "a", 2, "{\"\\u0061\": 2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text, error;
    ASSERT_TRUE(SetSettingInText(text, c.key, c.value, error)) << error;
    // In the second row 1.5 equals the stored 1.50, so even a rewrite to the same number would
    // fail here.
    EXPECT_EQ(text, c.expected);
  }
}

TEST(SettingsText, WhatCannotBeWrittenIsRefusedAndTheTextStays) {
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    json value;
    const char* error;
  };
  const Case cases[] = {
      {"a value with invalid UTF-8", "{\"a\": 1}", "a", json::array({"\xff\xfe"}),
       "not valid UTF-8"},
      {"a key with invalid UTF-8", "{\"a\": 1}", "b\xc3", 1, "not valid UTF-8"},
      {"a text that is not an object", "[1, 2]", "a", 1, "not a JSON object"},
      {"a text that does not parse", "{\"a\": 1,}", "a", 2, "parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text, error;
    EXPECT_FALSE(SetSettingInText(text, c.key, c.value, error));
    // A refused call must leave no half-made edit behind.
    EXPECT_EQ(text, c.text);
    // A fragment is enough, so the wording around it can change without breaking the row.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
