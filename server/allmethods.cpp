/*
 * Builds one MethodRegistry by letting each handler group register its methods in turn. The search
 * limits reach only the catalogue group.
 */
#include "allmethods.h"

#include "server/methods/accountmethods.h"
#include "server/methods/basketmethods.h"
#include "server/methods/catalogmethods.h"
#include "server/methods/customermethods.h"
#include "server/methods/historymethods.h"
#include "server/methods/loginmethods.h"
#include "server/methods/mailmethods.h"
#include "server/methods/ordermethods.h"
#include "server/methods/promotionmethods.h"
#include "server/methods/reportmethods.h"

namespace ravel::server {

MethodRegistry buildMethodRegistry(const SearchLimits &search)
{
    MethodRegistry registry;
    registerLoginMethods(registry);
    registerCatalogMethods(registry, search);
    registerBasketMethods(registry);
    registerOrderMethods(registry);
    registerPromotionMethods(registry);
    registerAccountMethods(registry);
    registerHistoryMethods(registry);
    registerCustomerMethods(registry);
    registerReportMethods(registry);
    registerMailMethods(registry);
    // The registry is returned by value after every group has been added.
    return registry;
}

} // namespace ravel::server
