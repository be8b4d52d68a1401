#pragma once
// What the benchmarks of the main window start from: the offscreen platform
// and the frame buffers kept as the client keeps them, the real
// ravel-appserver on its demo data, and the main window signed in to it.

#include "demosession.h"

#include "app/tform1.h"
#include "service/largebuffers.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <memory>

namespace ravel::bench {

class ScreenBench {
    static int prepare()
    {
        KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return 0;
    }

    // First, so that it is made before and ends after all that follows.
    QApplication m_app;

public:
    ScreenBench(int &argc, char **argv) : m_app((prepare(), argc), argv) { demo.machine = QStringLiteral("BENCH-PC"); }

    // Starts the server with the workstation as a user of `kind` and shows
    // the signed-in window; false, said on stderr, when the server failed.
    bool start(int kind, const QStringList &extraArguments = {})
    {
        QString error;
        if (!demo.start(kind, &error, extraArguments)) {
            std::fprintf(stderr, "server: %s\n", qPrintable(error));
            return false;
        }
        form = std::make_unique<TForm1>(demo.options());
        demo.signIn(*form);
        QTest::qWait(50);
        return true;
    }

    test::DemoSession demo;
    std::unique_ptr<TForm1> form;
};

} // namespace ravel::bench
