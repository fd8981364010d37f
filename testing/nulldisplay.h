// A display that shows nothing, for tests, benchmarks and fuzz targets.
#pragma once

#include "console/display.h"

namespace nv {

// Shows nothing and never pauses; counts the beeps and adds up the pauses. For tests.
class NullDisplay : public Display {
public:
    void Present(const Screen&, bool) override {}
    void Beep() override { ++beeps; }
    void Delay(int milliseconds) override { delayed += milliseconds; }
    int Rows() const override { return rows; }
    int rows = Screen::kHeight;
    int beeps = 0;
    int delayed = 0;
};

}  // namespace nv
