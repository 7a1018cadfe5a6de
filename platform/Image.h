#pragma once
// A coloured picture on the interface; `fillAmount` shows part of it (time bars, gauges).

#include <string>

#include "platform/Graphic.h"

namespace kd {

class Image : public Graphic {
public:
    std::string sprite;  ///< name of the picture; empty draws a plain rectangle

    float fillAmount() const { return fill_; }
    /// Kept within 0..1.
    void setFillAmount(float f);

private:
    float fill_ = 1;
    friend struct ImageAccess;
};

}  // namespace kd
