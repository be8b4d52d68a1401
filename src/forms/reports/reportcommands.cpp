#include "reportcommands.h"

namespace ravel {

bool CariOzetiGoster(ServiceConnection &, const TSonucBilgisi &, int, const QString &, QWidget *)
{
    return false;
}

bool CariAlisSatisTablosu(ServiceConnection &, const TSonucBilgisi &, int, const QString &, QWidget *)
{
    return false;
}

bool CariTopluAlacakVadeleri(ServiceConnection &, const TSonucBilgisi &, QWidget *)
{
    return false;
}

} // namespace ravel
