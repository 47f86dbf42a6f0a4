// Offscreen picture of the options dialog of the XML import with a chosen
// file (build/address_ADRXMLImportFrm.png).
#include "address/ADRXMLImportFrm.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(XMLImportBild, TheOptionsDialogFitsItsWindow)
{
    qtbackend::Session session;
    address::ADRXMLImportFrm f;
    f.Show();
    f.Label1.setCaption("/home/bauleitung/Export/Adressen.xml");
    f.Command1(0).setEnabled(true);
    EXPECT_TRUE(qtbackend::captionsWiderThanControls(f).empty());
    EXPECT_TRUE(qtbackend::controlsOutsideClientArea(f).empty());
    adrbild::speichern(f);
    forms::Unload(f);
}
