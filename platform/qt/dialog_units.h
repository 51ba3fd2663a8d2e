#pragma once
#include <QFont>
#include <QRect>

namespace tandrell {

// Converts dialog units to pixels for one font. A horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height; both are rounded the way
// the classic dialog manager's MulDiv rounds (half away from zero).
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

  int baseX() const { return baseX_; }
  int baseY() const { return baseY_; }

  int X(int units) const { return MulDiv(units, baseX_, 4); }
  int Y(int units) const { return MulDiv(units, baseY_, 8); }
  QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

 private:
  static int MulDiv(int value, int numerator, int denominator);

  int baseX_;
  int baseY_;
};

}  // namespace tandrell
