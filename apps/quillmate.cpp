// quillmate: prints through the BIOS printer service with the readiness test.
#include "launcher/launcher.h"

int main(int argc, char** argv) { return qm::launch(argc, argv, qm::Build::biosPrinter); }
