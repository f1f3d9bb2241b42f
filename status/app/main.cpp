// The status utility: started by a language monitor with the printer's name (in double quotes on
// its command line) as its only argument.
#include "status/app/status_app.h"

int main(int argc, char** argv) { return RunStatusProgramWithArguments(argc, argv); }
