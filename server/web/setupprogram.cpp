#include "setupprogram.h"

namespace ravel::server {

QByteArray setupProgram()
{
    return QByteArrayLiteral(
        "#!/bin/sh\n"
        "# Ravel Otomotiv B2B setup, as offered by the demo download host.\n"
        "# \"/silent\" installs without questions; here it only reports that it ran.\n"
        "log=\"${RAVEL_SETUP_LOG:-/tmp/RavelOtoSetup.log}\"\n"
        "for arg in \"$@\"; do\n"
        "  if [ \"$arg\" = \"/silent\" ]; then\n"
        "    echo \"") + QByteArray(kSetupSilentLine) + QByteArrayLiteral("\"\n"
        "    echo \"") + QByteArray(kSetupSilentLine) + QByteArrayLiteral("\" >> \"$log\" 2>/dev/null\n"
        "    exit 0\n"
        "  fi\n"
        "done\n"
        "echo \"RavelOtoSetup: Ravel Otomotiv B2B kurulumu; sessiz kurulum için: $0 /silent\"\n"
        "exit 0\n");
}

} // namespace ravel::server
