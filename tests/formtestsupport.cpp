#include "tests/formtestsupport.h"

#include "config/formfields.h"

namespace nv::test {

FormConsole::FormConsole() { SetFormLook(); }

std::string CellText(const Screen& screen, int x1, int x2, int y) {
    std::string text;
    for (int x = x1; x <= x2; ++x) text += static_cast<char>(screen.At(x, y).ch);
    return text;
}

Key Click(int x, int y) { return {kKeyClick, x, y}; }

}  // namespace nv::test
