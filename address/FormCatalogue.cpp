// The forms of address/, each made by its default constructor.
#include "address/FormCatalogue.h"

#include "address/ADEtDrFrm.h"
#include "address/ADEtOptFrm.h"
#include "address/ADRBearbeitenFrm.h"
#include "address/ADRBranchenBearbFrm.h"
#include "address/ADRBranchenDruckFrm.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRKontAbfraFrm.h"
#include "address/ADRKontakeDruckFrm.h"
#include "address/ADRMailFrm.h"
#include "address/ADRMailOptFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "address/ADRSBSteuBearbFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/ADRXMLImportFrm.h"
#include "address/ADRZuOrdFrm.h"
#include "address/ADRtoOutLookFrm.h"
#include "address/BIB_CDOAnmeldenFrm.h"
#include "address/LiefBeurtAdrFrm.h"
#include "platform/forms/FormCatalogue.h"

namespace address {

void registerForms() {
    forms::registerForm<address::ADEtDrFrm>("address", "ADEtDrFrm");
    forms::registerForm<address::ADEtOptFrm>("address", "ADEtOptFrm");
    forms::registerForm<address::ADRBearbeitenFrm>("address", "ADRBearbeitenFrm");
    forms::registerForm<address::ADRBranchenBearbFrm>("address", "ADRBranchenBearbFrm");
    forms::registerForm<address::ADRBranchenDruckFrm>("address", "ADRBranchenDruckFrm");
    forms::registerForm<address::ADRDruckenFrm>("address", "ADRDruckenFrm");
    forms::registerForm<address::ADRKontAbfraFrm>("address", "ADRKontAbfraFrm");
    forms::registerForm<address::ADRKontakeDruckFrm>("address", "ADRKontakeDruckFrm");
    forms::registerForm<::ADRMailFrm>("address", "ADRMailFrm");
    forms::registerForm<::ADRMailOptFrm>("address", "ADRMailOptFrm");
    forms::registerForm<address::ADRSBDruckenFrm>("address", "ADRSBDruckenFrm");
    forms::registerForm<address::ADRSBSteuBearbFrm>("address", "ADRSBSteuBearbFrm");
    forms::registerForm<address::ADRSuchen3Frm>("address", "ADRSuchen3Frm");
    forms::registerForm<address::ADRXMLImportFrm>("address", "ADRXMLImportFrm");
    forms::registerForm<address::ADRZuOrdFrm>("address", "ADRZuOrdFrm");
    forms::registerForm<::ADRtoOutLookFrm>("address", "ADRtoOutLookFrm");
    forms::registerForm<::BIB_CDOAnmeldenFrm>("address", "BIB_CDOAnmeldenFrm");
    forms::registerForm<address::LiefBeurtAdrFrm>("address", "LiefBeurtAdrFrm");
}

} // namespace address
