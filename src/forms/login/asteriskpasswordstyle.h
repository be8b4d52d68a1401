#pragma once
// The password field masks with "*" whatever the application style draws;
// a style sheet property cannot set the mask character on this Qt version.

#include <QProxyStyle>

namespace ravel {

class AsteriskPasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

} // namespace ravel
