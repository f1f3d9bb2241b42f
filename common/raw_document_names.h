// The names of the raw documents whose bytes reach the printer unchanged: data typed or chosen by
// the user, and printer firmware. The senders name their documents so; the rendering library
// passes such documents through unrendered.
#pragma once

#define RAW_DATA_DOCUMENT u"Printer Data db936dfc-3cb6-45aa-8a1b-706938529361"
#define RAW_FIRMWARE_DOCUMENT u"Printer Firmware b037c5f8-613b-45ea-8bd0-e86ad35bc5a5"
