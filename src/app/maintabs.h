#pragma once
// The main window's nine tabs, in their order on the tab strip.

namespace ravel {

enum class MainTab {
    StockList,       // sstoklistesi, "Stok Listesi"
    Basket,          // ssepet, "Sepet"
    PreviousOrders,  // sonceki, "Önceki Siparişler"
    Statement,       // sccariekstre, "Cari Ekstre"
    NewItems,        // syeniler, "Yeni Stoklar"
    CampaignItems,   // skampanyali, "Kampanyalı Stoklar"
    Announcements,   // sTabSheetduyuru, "Duyurular"
    Balances,        // sTabbakiyeler, "Bakiyeler"
    VirtualPos,      // ss, "Sanal Pos"
};
inline constexpr int kMainTabCount = 9;

} // namespace ravel
