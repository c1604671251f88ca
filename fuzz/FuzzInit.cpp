// What every target sets up once, before the first input.
#include "FuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Readers log every fault; millions of inputs must not become millions of console lines.
    engine::Log::SetConsoleEnabled(false);
    // A data folder that cannot exist keeps the settings store in memory: the backups a load
    // keeps of bad text cost no disk commit per input.
    setenv("BUSRUN_DATA_DIR", "/dev/null/busrun-fuzz", 1);
    return 0;
}
