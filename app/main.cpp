// glintwork: the desktop executable.
#include "engine/core/Log.h"
#include "engine/host/Host.h"

int main(int argc, char** argv) {
    glint::HostOptions opt;
    if (auto code = glint::ParseHostOptions(argc, argv, opt)) return *code;
    glint::Host host(opt);
    if (!host.Open()) return 2;
    return host.Run();
}
