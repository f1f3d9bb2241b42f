// What the monitors publish for the user: the machine-wide status key, the start of the status
// utility in the user's session, the daily firmware check, and the user's answer in "SM_Action".
#pragma once

#include "common/status_key_names.h"
#include "monitor/frame/port_records.h"

#define STATUS_UTILITY_FOLDER u"\\spool\\drivers\\x64\\3\\"
#define STATUS_UTILITY_NAME u"status.exe"

// Rewrites every value of the status key from the port's status block.
void WriteStatusToRegistry(PortRecord* port);
// Sets the status code with an empty message and rewrites the status key.
void PublishStatus(PortRecord* port, DWORD statusCode);
// Starts the status utility with the printer name as its argument in the first active session,
// as that session's user. FALSE when it was not started.
BOOL StartStatusMonitor(PortRecord* port);
// Starts the utility unless its mutex can be opened (with the monitor's mutex access).
void StartStatusMonitorIfNotRunning(PortRecord* port);
// What became of the utility this monitor last started, for the port: none started for it since
// ForgetStartedUtility, running, or ended (a utility that ended has read the status key).
enum UtilityRun { UTILITY_NOT_STARTED, UTILITY_RUNNING, UTILITY_ENDED };
UtilityRun StartedUtilityRun(const PortRecord* port);
void ForgetStartedUtility();
// The daily firmware check of the port's printer.
void RunFirmwareCheck(PortRecord* port);
// Takes a waiting answer from "SM_Action" into OkPending/CancelPending (resetting the value);
// TRUE when an answer, a magnetic read or a command waits.
BOOL ReadSmAction(PortRecord* port);
// The user's answer reached the printer: it no longer waits, and the printer counts as ready
// until its next state says otherwise.
void UserAnswerSent(PortRecord* port, BOOL retry);
// TRUE when an API session is open in quiet mode.
BOOL QuietSession(const PortRecord* port);
