// What the shell functions recorded, for the automation.
#pragma once

#include <vector>

#include "plat/automation.hpp"

namespace plat::win {

std::vector<automation::TrayIcon> TrayIconList();
std::vector<automation::ShellRequest> ShellRequestList();
std::vector<automation::HelpRequest> HelpRequestList();
void RecordHelpRequest(automation::HelpRequest request);
void ClearShellRecords();

} // namespace plat::win
