#pragma once
// A coloured picture on the interface; `fillAmount` shows part of it (time bars, gauges).

#include <string>

#include "platform/ui/Graphic.h"

namespace kd {

/// How a partly filled image is cut.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
public:
    std::string sprite;  ///< name of the picture; empty draws a plain rectangle
    /// A FillMethod value: horizontal fills from `fillOrigin` 0 left / 1 right, vertical from
    /// 0 bottom / 1 top, radial sweeps from 0 top / 1 right / 2 bottom / 3 left.
    int fillMethod = 0;
    int fillOrigin = 0;
    bool fillClockwise = true;  ///< radial only

    /// Within 0..1, also when scene data or a script wrote the field out of range.
    float fillAmount() const { return fill_ >= 0 ? (fill_ <= 1 ? fill_ : 1.0f) : 0.0f; }
    /// Kept within 0..1.
    void setFillAmount(float f);
    FillMethod method() const;

private:
    float fill_ = 1;
    friend struct ImageAccess;
};

}  // namespace kd
