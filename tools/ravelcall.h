#pragma once
// ravel-call --help | --version
// ravel-call [--host H] [--port N] [--machine ID --user NAME [--password PASSWORD]] METHOD [ARG...]
// Calls one catalogue method and prints its answer as JSON on stdout; on a
// failure prints the message on stderr and ends with exit code 1.

#include <QStringList>
#include <cstdio>

namespace ravel::tools {

// arguments as QCoreApplication::arguments() gives them (program first).
int runRavelCall(const QStringList &arguments, FILE *out, FILE *err);

} // namespace ravel::tools
