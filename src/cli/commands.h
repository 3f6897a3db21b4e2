// The commands of kestrel-cli; each returns the process's exit status.
#pragma once

#include <string>
#include <vector>

namespace kestrel::cli {

// `args` excludes the program and command names.
int RunPublish(const std::vector<std::string>& args, const std::string& programFolder);
int RunCheck(const std::vector<std::string>& args, const std::string& programFolder);
int RunConvert(const std::vector<std::string>& args, const std::string& programFolder);
int RunExport(const std::vector<std::string>& args, const std::string& programFolder);
int RunReport(const std::vector<std::string>& args, const std::string& programFolder);
int RunFind(const std::vector<std::string>& args, const std::string& programFolder);

// Usage lines of each command, for --help.
extern const char* const kPublishUsage;
extern const char* const kCheckUsage;
extern const char* const kConvertUsage;
extern const char* const kExportUsage;
extern const char* const kReportUsage;
extern const char* const kFindUsage;

}  // namespace kestrel::cli
