/*
 * Checks expected texts and their attributes on a screen, going on past each mismatch so one run
 * reports them all.
 */
#include "tests/formtestsupport.h"

#include <gtest/gtest.h>

#include "form/checkbox.h"
#include "form/fixeddecimalfield.h"
#include "form/invalidinputbox.h"
#include "form/textfield.h"

namespace nv::test {

FormConsole::FormConsole() { SetFormLook(); }

Key Click(int x, int y) { return {kKeyClick, x, y}; }

void ExpectTexts(const Screen& screen, const std::vector<ScreenText>& texts, std::string_view name) {
    for (const ScreenText& t : texts) {
        // Last column, inclusive: four characters from column 5 end at 8. An empty text ends
        // before x, so no attribute is checked.
        const int end = t.x + static_cast<int>(t.text.size()) - 1;
        EXPECT_EQ(CellText(screen, t.x, end, t.y), t.text) << name << " at " << t.x << ',' << t.y;
        for (int x = t.x; x <= end; ++x) {
            EXPECT_EQ(screen.At(x, t.y).attr, t.attr) << name << " at " << x << ',' << t.y;
        }
    }
}

}  // namespace nv::test
