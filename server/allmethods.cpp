#include "accountmethods.h"
#include "basketmethods.h"
#include "catalogmethods.h"
#include "customermethods.h"
#include "historymethods.h"
#include "loginmethods.h"
#include "mailmethods.h"
#include "ordermethods.h"
#include "promotionmethods.h"
#include "reportmethods.h"

namespace ravel::server {

MethodRegistry buildMethodRegistry()
{
    MethodRegistry registry;
    registerLoginMethods(registry);
    registerCatalogMethods(registry);
    registerBasketMethods(registry);
    registerOrderMethods(registry);
    registerPromotionMethods(registry);
    registerAccountMethods(registry);
    registerHistoryMethods(registry);
    registerCustomerMethods(registry);
    registerReportMethods(registry);
    registerMailMethods(registry);
    return registry;
}

} // namespace ravel::server
