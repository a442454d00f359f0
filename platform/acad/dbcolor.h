// Colours of the host's entities and layers.
#pragma once

#include "adesk.h"

namespace AcCmEntityColor {
enum ColorMethod {
  kByLayer = 0xC0,
  kByBlock = 0xC1,
  kByColor = 0xC2,
  kByACI = 0xC3,
  kNone = 0xC8,
};
}  // namespace AcCmEntityColor

// A colour: by layer, by block, an index of the host's palette, or a true colour.
class AcCmColor {
 public:
  AcCmColor() = default;

  AcCmEntityColor::ColorMethod colorMethod() const { return mMethod; }
  bool isByLayer() const { return mMethod == AcCmEntityColor::kByLayer; }
  bool isByBlock() const { return mMethod == AcCmEntityColor::kByBlock; }
  bool isByColor() const { return mMethod == AcCmEntityColor::kByColor; }
  bool isByACI() const { return mMethod == AcCmEntityColor::kByACI; }

  // Index 256 is by layer, 0 by block, 1 to 255 the palette.
  bool setColorIndex(Adesk::UInt16 index);
  // The palette index: the nearest one for a true colour.
  Adesk::UInt16 colorIndex() const;

  // A true colour; setting one component of a colour that is not a true colour starts
  // from black.
  bool setRGB(Adesk::UInt8 r, Adesk::UInt8 g, Adesk::UInt8 b);
  bool setRed(Adesk::UInt8 r);
  bool setGreen(Adesk::UInt8 g);
  bool setBlue(Adesk::UInt8 b);
  Adesk::UInt8 red() const;
  Adesk::UInt8 green() const;
  Adesk::UInt8 blue() const;

  bool operator==(const AcCmColor& o) const {
    return mMethod == o.mMethod && mIndex == o.mIndex && mR == o.mR && mG == o.mG && mB == o.mB;
  }
  bool operator!=(const AcCmColor& o) const { return !(*this == o); }

 private:
  AcCmEntityColor::ColorMethod mMethod = AcCmEntityColor::kByLayer;
  Adesk::UInt16 mIndex = 256;
  Adesk::UInt8 mR = 0, mG = 0, mB = 0;
};
