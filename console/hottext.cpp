/*
 * Splits a stored label into its plain text and the index of its first marked letter, from which
 * the Alt key code is then taken.
 */
#include "console/hottext.h"

#include "console/keys.h"

namespace nv {

HotText::HotText(std::string_view stored) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '~' && i + 2 < stored.size() && stored[i + 2] == '~' && !hot) {
            hot = text.size();
            text += stored[i + 1];
            i += 2;
        } else {
            text += stored[i];
        }
    }
}

int HotKeyOf(const HotText& text) { return text.hot ? AltKeyCode(text.text[*text.hot]) : 0; }

}  // namespace nv
