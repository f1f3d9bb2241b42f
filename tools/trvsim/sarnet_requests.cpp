// The second family's request packets: data items with their 8-byte reply head, register read,
// error log, previews, the answers to a printer message and the tool commands.
#include "printer_state.h"
#include "sarnet_format.h"

namespace trvsim {

// Decodes one packet by its 64-byte header and answers it. Queries return reply bytes; print,
// response, clean, reset, test print and firmware packets change state or only log, and return an
// empty reply.
Bytes Printer::SarnetRequest(ByteView unit, Channel channel) {
    const std::string ch = ChannelName(channel);
    // A packet shorter than the header is logged and dropped before any header field is read.
    if (unit.size() < kSarnetHeaderSize) {
        AddLog(ch + " packet cut short (" + std::to_string(unit.size()) + " bytes)");
        return {};
    }
    uint32_t command = ReadLe32(&unit[kHdrCommand]);
    uint32_t argument = ReadLe32(&unit[kHdrArgument]);
    std::string name(SarnetCommandName(command));
    if (name.empty()) name = "command " + std::to_string(command);
    switch (command) {
    case JOB_GET: {
        AddLog(ch + " JOB_GET item " + std::to_string(argument));
        // SarnetItem takes mu_ itself, so no lock is held at this point. An unknown item still
        // gets the 8-byte head, with a size of 0.
        Bytes item = SarnetItem(argument, channel);
        // The reply head, which the host does not interpret: the item number and the item's size.
        Bytes reply(kJobGetReplyHeadSize, 0);
        WriteLe32(&reply[0], argument);
        WriteLe32(&reply[4], uint32_t(item.size()));
        reply.insert(reply.end(), item.begin(), item.end());
        return reply;
    }
    case JOB_GET_REGISTER: {
        AddLog(ch + " JOB_GET_REGISTER " + std::to_string(argument));
        std::lock_guard lock(mu_);
        Bytes reply(4, 0);
        // Only kFpgaRegister has a value; every other register number reads as 0.
        WriteLe32(reply.data(), argument == kFpgaRegister ? s_.fpgaVersion : 0);
        return reply;
    }
    case JOB_GET_ERROR_LOG:
        AddLog(ch + " JOB_GET_ERROR_LOG");
        return SarnetErrorLog();
    case JOB_GET_LUMASEAL_PREVIEWS:
        AddLog(ch + " JOB_GET_LUMASEAL_PREVIEWS " + std::to_string(argument));
        return SarnetPreviews();
    case JOB_PRINT:
        // HandleJob runs before the lock below is taken.
        HandleJob(unit, channel);
        return {};
    default: break;
    }
    // The remaining commands change state under this one lock and write log_ directly.
    std::lock_guard lock(mu_);
    if (command == JOB_RESPONSE) {
        log_.push_back(ch + " JOB_RESPONSE " + (argument == 0 ? "retry" : argument == 1 ? "cancel" : std::to_string(argument)));
        // Argument 0 resumes and 1 cancels; any other value is only logged.
        if (argument == 0) Resume();
        else if (argument == 1) Cancel();
    } else if (command == JOB_CLEAN) {
        log_.push_back(ch + " JOB_CLEAN");
        s_.cleansSinceShipped++;
        s_.cardsSinceClean = 0;
        s_.panelsSinceClean = 0;
    } else if (command == JOB_RESET) {
        log_.push_back(ch + " JOB_RESET");
        Cancel();
    } else if (command == JOB_TEST_PRINT) {
        log_.push_back(ch + " JOB_TEST_PRINT");
        // Busy time extends from now or from the end of current work, whichever is later. For
        // example, at time 3000 with busy-until 5000 and printTimeMs 2000, the result is 7000.
        s_.busyUntilMs = std::max(clock_->NowMs(), s_.busyUntilMs) + s_.printTimeMs;
    } else if (command == JOB_FIRMWARE) {
        // The firmware image is not kept; only its length past the header is logged.
        log_.push_back(ch + " JOB_FIRMWARE " + std::to_string(unit.size() - kSarnetHeaderSize) + " bytes");
    } else {
        log_.push_back(ch + " " + name + " " + std::to_string(argument));
    }
    return {};
}

}  // namespace trvsim
