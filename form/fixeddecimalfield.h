// Fixed-decimal fields: W whole cells, a ".", D decimal cells, over a six-byte real.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "number/real6.h"
#include "form/formitem.h"

namespace nv {

// W whole cells, ".", D decimal cells; empty cells are spaces.
class FixedDecimalField : public LabelledField {
public:
    FixedDecimalField(const FormLook& look, const FormRules& rules, int x, int y, int whole, int decimals);
    void SetValue(Real6 value);
    void SetRange(Real6 minimum, Real6 maximum);
    // Normalises the cells and reads them; a text that is not a number gives 0.
    Real6 Value();
    std::string_view Cells() const { return cells_; }

    void Draw(Screen& screen, bool focused) const override;
    FormAction HandleKey(Console& console, const Key& key) override;
    bool Covers(int x, int y) const override;

protected:
    void PlaceCursor(Screen& screen) const override;
    Failed Refusal() override;

private:
    void Normalise();
    // The normalised cells as a number's text ("0.25" for ".25"), and read.
    std::string ReadText();
    Real6Parse Read();
    void Clear();
    bool SignAllowed() const;
    void TypeDigit(Console& console, char digit, bool first);
    void InsertWholeDigit(Console& console, char digit);
    void InsertDecimalDigit(char digit);
    void SetSign(Console& console);
    char& CellAt(int position) { return cells_[static_cast<std::size_t>(position - 1)]; }
    int DotPosition() const { return whole_ + 1; }
    int LastPosition() const { return whole_ + 1 + decimals_; }
    int Left(int position) const;
    int Right(int position) const;

    int whole_, decimals_;
    std::string cells_;
    int cursor_ = 1;  // 1 .. W and W + 2 .. W + 1 + D: never the "."
    Real6 minimum_{}, maximum_{};
    // The value set, bit for bit: what the field gives back until a key changes its cells, so
    // that an amount with more decimals than the cells show, or a whole part too long for them,
    // is never cut down by merely saving.
    std::optional<Real6> setValue_;
};

}  // namespace nv
