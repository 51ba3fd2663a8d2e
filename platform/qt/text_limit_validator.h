#pragma once
#include <QValidator>

namespace tandrell {

// Limits what the user may type into an edit field without cutting a longer text that the
// program put there: typing may not make the text longer than the limit (or than the text
// already is, when the program set a longer one); deleting is always allowed.
class TextLimitValidator final : public QValidator {
 public:
  TextLimitValidator(int limit, int currentLength, QObject* parent);

  void SetLimit(int limit) { limit_ = limit; }
  // The program replaced the text; its length is the new allowance when above the limit.
  void TextSet(int length) { accepted_ = length; }

  State validate(QString& input, int& pos) const override;

 private:
  int limit_;
  mutable int accepted_;  // length of the text last accepted
};

}  // namespace tandrell
