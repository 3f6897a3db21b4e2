// The editor's entry.
#include "qt/program.h"

int main(int argc, char** argv) { return kestrel::qt::RunProgram(argc, argv); }
