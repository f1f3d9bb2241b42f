// What the main range plugs into the monitor frame: its texts and switches, its value names and
// worker, its poll and its status logic around a job.
#include "common/printer_data_codes.h"
#include "monitor/trvmon.h"

const MonitorPlugIn RastelPlugIn = {
    "LM - ",               // DebugPrefix
    TRUE,                  // ParallelPorts
    TRUE,                  // SocketErrorLines
    FALSE,                 // NamesNetworkPorts
    TRUE,                  // StatusDescriptor
    FALSE,                 // SetPortFailureLine
    MUTEX_ALL_ACCESS,      // StatusMutexAccess
    PDC_PRINTHEAD_POSITION,  // FirstPrinterDataCode
    PDC_FILM_MANUFACTURER, // LastPrinterDataCode
    FALSE,                 // Tick64
    DEFAULT_REPLY_TIME_LIMIT, // ReplyTimeLimit
    RastelDataKeys,
    RastelDataKeyCount,
    lmhGetPrinterKey,
    TRUE,                  // RequestsHoldPort
    FALSE,                 // EchoValueNames
    lmhPollStatus,
    RastelStartDocLogic,
    RastelEndDocLogic,
};

