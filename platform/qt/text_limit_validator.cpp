/*
 * Judges an edit by its length alone: a text up to max(limit_, accepted_) is accepted and its
 * length stored. Deleting from a long program text therefore lowers the allowance step by step.
 */
#include "platform/qt/text_limit_validator.h"

#include <algorithm>

namespace tandrell {

TextLimitValidator::TextLimitValidator(int limit, int currentLength, QObject* parent)
    : QValidator(parent), limit_(limit), accepted_(currentLength) {}

QValidator::State TextLimitValidator::validate(QString& input, int& pos) const {
  (void)pos;
  const int length = static_cast<int>(input.size());
  if (length > std::max(limit_, accepted_)) return Invalid;
  accepted_ = length;
  return Acceptable;
}

}  // namespace tandrell
