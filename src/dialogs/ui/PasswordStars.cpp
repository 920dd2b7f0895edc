#include "dialogs/ui/PasswordStars.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class TStarPasswordStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void ShowPasswordAsStars(QLineEdit* box) {
  auto* style = new TStarPasswordStyle;
  style->setParent(box);
  box->setStyle(style);
  // The box takes the character when its echo mode is set; set it again under the new style.
  const QLineEdit::EchoMode mode = box->echoMode();
  box->setEchoMode(QLineEdit::Normal);
  box->setEchoMode(mode);
}
