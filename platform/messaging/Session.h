// The messaging session of the program: a profile opened as a tree of
// information stores and folders, with address books as its contact
// folders.
//
// A profile is a registry key below the profiles key (current user) with
// the values "Server" (a CardDAV URL: server, principal or address book),
// "Benutzer" (the log-on name), "Ordner" (the local contacts folder when
// no server is named) and "SMTP-Server" (the mail server, optional). The
// password is never in the registry: it lives in the secret store under
// passwordItem(profile name), and only while the user asked to keep it.
//
// Stores: a profile with a server opens the CardDAV account (its root
// folder the address-book home, the address books below it); a profile
// without one opens the local folder (its sub-folders the address books;
// "Kontakte" is made when there is none). Entry ids are URLs: a folder's
// is its collection's (or "file://" folder's) URL, a contact's its
// resource URL.
#pragma once

#include "platform/messaging/CardDav.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace messaging {

struct Profile {
    std::string name;
    std::string server;      // empty: the local folder
    std::string user;
    std::string folder;      // the local folder; empty: defaultLocalFolder()
    std::string mailServer;  // "SMTP-Server"; may be empty
};

// The profile of that name below profilesKey; nothing when the key is
// missing (or the name is empty).
std::optional<Profile> readProfile(const std::string& profilesKey, const std::string& name);
// Writes the profile's values (never a password); empty values are removed.
void writeProfile(const std::string& profilesKey, const Profile& profile);
// The secret store's item of a profile's password.
std::string passwordItem(const std::string& profileName);
// "$XDG_DATA_HOME/Zelm Custra/Kontakte" (~/.local/share without it).
std::string defaultLocalFolder();

// One node of the folder tree.
struct Folder {
    std::string id;        // its URL
    std::string name;
    bool contacts = false; // an address book (container class "IPF.Contact")
    std::vector<Folder> folders;
};

struct InfoStore {
    std::string id;
    std::string name;
    Folder root;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the profile's store: the account with password (Refused when
    // the server refuses the log-on), or the local folder (Failed when it
    // cannot be made). An earlier log-on is closed first.
    Answer logOn(const Profile& profile, const std::string& password, const std::string& caFile = {});
    bool loggedOn() const;
    // Closes the store; nothing when none is open.
    void logOff();
    const Profile& profile() const;

    const std::vector<InfoStore>& infoStores() const;
    // The account's default book, or the local "Kontakte"; nullptr when the
    // store has no address book.
    AddressBook* defaultContactsFolder() const;
    // The address book with that entry id; nullptr when there is none
    // (or it is no address book).
    AddressBook* getFolder(const std::string& id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace messaging
