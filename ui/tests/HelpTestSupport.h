// Context help in the ui tests: a help index (.BHK) in a temp folder, a
// general-routines object pointing at it and registered for the shared
// forms, and the opener observed instead of the desktop browser.
#pragma once

#include "lang/YQ4AllgemCls.h"
#include "ui/AllgemLink.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

class HelpIndex {
public:
    // entries: key (form name + number, or a HelpContextID) and topic.
    HelpIndex(const std::string& dir, std::vector<std::pair<std::string, std::string>> entries)
    {
        std::vector<std::string> records;
        for (const auto& [key, topic] : entries) {
            std::string rec = lang::YQ4AllgemCls::BHKSchluessel(key) + topic;
            rec.resize(135, ' ');
            records.push_back(rec);
        }
        std::sort(records.begin(), records.end());  // the index is sorted by key
        std::ofstream out(dir + "/Hilfe.BHK", std::ios::binary);
        for (const auto& r : records)
            out << r;
        allgem.setHelpPfad(dir + "/");
        allgem.setHelpName("Hilfe");
        ui::setAllgem(&allgem);
        old = lang::setHelpOpener([this](const std::string& page) { pages.push_back(page); });
    }
    ~HelpIndex()
    {
        lang::setHelpOpener(std::move(old));
        ui::setAllgem(nullptr);
    }
    // The page of a topic as the opener gets it.
    std::string page(const std::string& topic) const { return allgem.HelpPfad() + "Hilfe/" + topic; }

    lang::YQ4AllgemCls allgem;
    std::vector<std::string> pages;

private:
    lang::HelpOpener old;
};

} // namespace uitest
