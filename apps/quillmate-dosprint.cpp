// quillmate-dosprint: prints through the DOS printer device, without a readiness test.
#include "launcher/launcher.h"

int main(int argc, char** argv) { return qm::launch(argc, argv, qm::Build::dosPrinter); }
