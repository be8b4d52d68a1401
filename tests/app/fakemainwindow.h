#pragma once
// The real main window pointed at the fake server, acting for account 53,
// with the seams a test of it drives: what the fault cases of the main
// window's tabs start from.

#include "demosession.h"

#include "fakeserver.h"
#include "fixedworkstation.h"
#include "scripteddialoghost.h"

#include "app/tform1.h"

#include <memory>

namespace ravel::test {

struct FakeMainWindow {
    FixedWorkstation ws;
    ScriptedDialogHost dialogs;
    FakeServer server;
    std::unique_ptr<TForm1> form;

    // `kind`: the user's customer type.
    explicit FakeMainWindow(int kind = TSonucBilgisi{}.MusteriTipi)
        : form(std::make_unique<TForm1>(clientOptionsFor(server.port())))
    {
        form->sbilgi.CARINO = 53;
        form->sbilgi.MusteriTipi = kind;
        form->bagc.setConnectTimeoutMs(300);
        form->show();
    }
};

} // namespace ravel::test
