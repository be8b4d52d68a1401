#pragma once
// What the main window hands each tab page instead of itself: the main
// connection, the one user record and the host. The page keeps the
// references; the main window outlives its pages.

namespace ravel {

class PageHost;
class ServiceConnection;
class TSonucBilgisi;

struct PageContext {
    ServiceConnection &bagc;
    TSonucBilgisi &sbilgi;
    PageHost &host;
};

} // namespace ravel
