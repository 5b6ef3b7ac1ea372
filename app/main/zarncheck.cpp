/*
 * Hands the command line and RunCheckTool to the program frame zarnacct also uses.
 */
#include "app/CheckTool.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramFrame.h"

int main(int argc, char** argv) {
    return RunProgramFrame(argc, argv, {"zarncheck", "\n", ExitCheckTrouble}, RunCheckTool);
}
