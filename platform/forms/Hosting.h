// Controls that place other controls of their form over themselves and clip
// them to what they show (a list hosting other lists under its group
// entries). Such a control's kind registers a question once; the layout
// check asks it whether one control hosts another.
#pragma once

namespace forms {

class Control;

// Whether host places c over itself; the kinds' registered questions decide.
using HostQuestion = bool (*)(const Control& host, const Control& c);
// Adds a kind's question (a question registered again is kept once).
void registerHostQuestion(HostQuestion question);
bool hostsControl(const Control& host, const Control& c);

} // namespace forms
