// What the update client reads at its start: switch values of its command
// line, the normalised server list, the update kinds it may offer and the
// program key that names the updated program's settings. Plain functions,
// no window and no settings access, so the rules are tested as tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace novalink {

// The value of the switch `name` in commandLine: the text after the first
// exact (case-sensitive) occurrence of name and the one character after it,
// up to the next "/" or the end, trimmed of blanks. The name may stand
// anywhere, also inside an earlier value. Empty when the name does not
// occur or nothing follows it.
std::string GetCommandLineParameter(std::string_view commandLine, std::string_view name);

// True for a StartAsService value of "1", "WAHR" or "TRUE" after trimming
// and upper-casing; every other value is a start by the user.
bool isServiceStart(std::string_view value);

// One server entry as the server list holds it: trimmed, upper-cased,
// "/" appended unless it ends in "/" or "\", and "HTTP://" put in front
// unless it already begins with "HTTP://" or "HTTPS://". Empty for an
// entry that is empty after trimming.
std::string normaliseServer(std::string_view entry);

// The server list of the ten LUServer(n) values in their order; empty
// entries are skipped.
std::vector<std::string> buildServerList(const std::vector<std::string>& entries);

// The list index that LUServerRecent selects: its numeric value when it is
// a valid index of a list of `count` entries, otherwise 0.
int selectedServerIndex(std::string_view luServerRecent, int count);

// Which update kinds the window enables and which it selects.
struct UpdateKinds {
    bool thisPcEnabled = false;        // "Novalink für diesen PC durchführen"
    bool distributableEnabled = false; // "verteilbare Update-Datei beziehen"
    bool thisPcSelected = false;       // else the distributable kind is selected
};

// The kinds from LUUpdateArt ("N" this computer, "V" distributable, letters
// compared exactly; empty means "NV"). On a terminal server both are
// disabled and the distributable kind is selected.
UpdateKinds chooseUpdateKinds(std::string_view luUpdateArt, bool terminalServer);

// Answers the program that started this client as a copy, when it waits
// for an answer (installrequest::kStartNotifyVariable names the
// descriptor): "1" once the client runs, or "0" and why it ends at its
// start. The descriptor is closed and the variable removed, and the program
// folder the starter put first into LD_LIBRARY_PATH is taken out again, so
// nothing of the hand-over reaches the programs the client starts; without
// the variable nothing happens.
void answerStarter(std::string_view answer);

// The common settings key of the suite.
std::string commonKey();

// The program key of `progName` for a program version that begins with "3"
// or "4"; empty for any other first character.
std::string programKey(std::string_view progName, std::string_view progVersion);

}  // namespace novalink
