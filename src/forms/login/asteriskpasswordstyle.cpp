/*
 * Makes a password field mask its characters with an asterisk on top of any base style.
 */
#include "asteriskpasswordstyle.h"

namespace ravel {

int AsteriskPasswordStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                     QStyleHintReturn *returnData) const
{
    // Only the mask-character hint is answered here.
    if (hint == SH_LineEdit_PasswordCharacter)
        return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace ravel
