// What the second family plugs into the monitor frame: its texts and switches, its value names and
// worker, its poll and its status logic around a job.
#include "common/printer_data_codes.h"
#include "srnmon/srnmon.h"

const MonitorPlugIn SarnetPlugIn = {
    "SNLM - ",           // DebugPrefix
    FALSE,               // ParallelPorts: an "LPT" port is taken as a network port
    FALSE,               // SocketErrorLines
    TRUE,                // NamesNetworkPorts
    FALSE,               // StatusDescriptor: the error goes into "StatusCode" instead
    TRUE,                // SetPortFailureLine
    MUTEX_MODIFY_STATE,  // StatusMutexAccess
    PDC_DEBUG,           // FirstPrinterDataCode: "bDebug" ...
    PDC_DENSITY,         // LastPrinterDataCode: ... to "RS_Density"
    TRUE,                // Tick64
    SARNET_REPLY_TIME_LIMIT, // ReplyTimeLimit
    SarnetDataKeys,
    SarnetDataKeyCount,
    lmhGetPrinterKey,
    FALSE,               // RequestsHoldPort: requests run while a job prints
    TRUE,                // EchoValueNames
    lmhPollStatus,
    SarnetStartDocLogic,
    SarnetEndDocLogic,
};
