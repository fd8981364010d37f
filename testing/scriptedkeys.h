// Keys given beforehand, a key source for tests, benchmarks and fuzz targets: no program links
// this library.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "console/keys.h"

namespace nv {

// A kKeyBreak entry stands for Ctrl-C pressed at that point.
class ScriptedKeys : public KeySource {
public:
    static constexpr int kKeyBreak = 0x2000;

    ScriptedKeys() = default;
    ScriptedKeys(std::initializer_list<int> codes) { Add(codes); }
    void Add(std::initializer_list<int> codes);
    void AddText(std::string_view text);
    void Add(Key key) { keys_.push_back(key); }

    bool KeyWaiting() override;
    std::optional<Key> ReadKey() override;
    void DiscardKeys() override { keys_.clear(); }
    bool InputEnded() const override { return keys_.empty(); }
    std::size_t Left() const { return keys_.size(); }

private:
    void TakeBreaks();
    std::deque<Key> keys_;
};

}  // namespace nv
