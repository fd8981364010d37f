// An in-memory console for the form tests: screen, scripted keys, a display that counts beeps,
// and the screens as they stood at each wait for a key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "testing/scriptedkeys.h"
#include "testing/nulldisplay.h"
#include "tests/testsupport.h"

namespace nv::test {

class RecordingKeys : public ScriptedKeys {
public:
    explicit RecordingKeys(const Screen& screen) : screen_(screen) {}
    std::optional<Key> ReadKey() override {
        seen.push_back(screen_);
        return ScriptedKeys::ReadKey();
    }
    std::vector<Screen> seen;  // the screen at each wait, the key not yet given

private:
    const Screen& screen_;
};

struct FormConsole {
    FormConsole();
    Screen screen;
    RecordingKeys keys{screen};
    NullDisplay display;
    Console console{screen, keys, display};
};

// A text expected from column x of row y, every cell of it in one attribute.
struct ScreenText {
    int x, y;
    std::string_view text;
    std::uint8_t attr;
};
void ExpectTexts(const Screen& screen, const std::vector<ScreenText>& texts, std::string_view name);
Key Click(int x, int y);

}  // namespace nv::test
