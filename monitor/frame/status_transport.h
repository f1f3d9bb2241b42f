// The printer's status channel on the network: TCP port 9120 of the printer, one socket per port,
// opened at session start or at first use and closed after a failure, so that the next use opens
// it again. The parts both monitors share.
#pragma once

#include "monitor/frame/port_records.h"

#define STATUS_CHANNEL_PORT 9120
#define STATUS_RECEIVE_TIMEOUT 3000
#define STATUS_RECEIVE_RETRIES 15
#define STATUS_RECEIVE_RETRIES_ONE 10

// open_socket results.
#define OPEN_SOCKET_OK 0
#define OPEN_SOCKET_NO_ADDRESS 1
#define OPEN_SOCKET_CONNECT_FAILED 2
#define OPEN_SOCKET_TIMEOUT_OPTION 3

// Opens the port's socket when it is not open; answers whether it is open. A port being closed
// opens none.
BOOL EnsureSocketOpen(PortRecord* port);
void CloseStatusSocket(PortRecord* port);
// Ends every wait on the port's status socket at once (the port is being closed).
void InterruptStatusSocket(PortRecord* port);
// One receive on the status socket that waits at most the receive time-out, and never past the
// reply's deadline: the bytes received, 0 when the printer closed the connection, SOCKET_ERROR
// with the socket error (WSAETIMEDOUT when the wait ran out or the deadline has passed).
int ReceiveBefore(ULONGLONG socket, BYTE* buffer, DWORD size, ULONGLONG deadline);
int open_socket(ULONGLONG* socketOut, LPCWSTR portName);
// The IPv4 address (network order) of the port's printer: the port name up to its first comma as
// a host name, else the address its port monitor keeps ("IPAddress").
BOOL get_ip_address(LPCWSTR portName, DWORD* address);
BOOL GetNetworkPortInfo(LPCSTR host, WCHAR* answer, DWORD bytes);
void close_socket(ULONGLONG socket);
// Sends every byte; FALSE when a send fails.
BOOL send_request(ULONGLONG socket, const BYTE* bytes, DWORD count);
void print_socket_error(const char* text);
