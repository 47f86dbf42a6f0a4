// Shared by the offscreen pictures of the address windows: saving the
// picture into the build folder and closing the store's files afterwards.
#pragma once

#include "core/DBKanal.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/Form.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace adrbild {

// Saves build/address_<form name>.png afresh and checks it holds a picture.
inline void speichern(forms::Form& f)
{
    qtbackend::processEvents();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/address_" + f.Name() + ".png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// Closes every file and channel and removes the test folder.
inline void aufräumen(const std::string& dir)
{
    files::Close();
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();
    std::filesystem::remove_all(dir);
}

} // namespace adrbild
