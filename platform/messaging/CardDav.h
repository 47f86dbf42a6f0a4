// Address books of a CardDAV account (RFC 6352 over WebDAV) and of a local
// folder of .vcf files, behind one interface.
//
// A book is named by its URL (an "http(s)://" collection or a "file://"
// folder); a contact by the URL of its resource. Every write is
// conditional, so a change made elsewhere is never overwritten unseen:
// creation sends If-None-Match: * (an existing resource of that name is
// refused), an update sends If-Match with the ETag that was read (a
// resource changed since then is refused as Conflict).
//
// Credentials go only to the account's own server: a URL of another origin
// in an answer is left out, and no redirect is followed. A contact URL
// outside the book's collection is refused without a request.
#pragma once

#include "platform/messaging/VCard.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace messaging {

enum class Outcome {
    Ok,
    NotFound,  // the resource (or collection) does not exist
    Conflict,  // a precondition failed: changed elsewhere, or already there
    Refused,   // the log-on was refused (401) or the access denied (403)
    Failed,    // no connection, a broken answer, any other status
};

struct Answer {
    Outcome outcome = Outcome::Failed;
    long status = 0;   // HTTP status; 0 without an answer
    std::string text;  // what went wrong, for the protocol and the trace
    bool ok() const { return outcome == Outcome::Ok; }
};

struct Account {
    std::string url;       // the server, the principal or an address book
    std::string user;
    std::string password;  // never written anywhere by this code
    std::string caFile;    // an extra certificate authority; empty: the system's
};

// How long a server may take, in seconds: to take the connection, silent
// inside an answer, and for a whole answer (also while bytes keep
// trickling in). A request past one of them fails with "Zeitüberschreitung".
struct TimeLimits {
    long connectSeconds = 20;
    long stallSeconds = 30;
    long answerSeconds = 120;
};

// One contact resource: its URL, the ETag it was read (or written) with,
// the vCard, and the card's text as read (or written). An update writes
// only what the contact changed into that text, so whatever the card holds
// beyond the contact's fields stays as it was.
struct Card {
    std::string url;
    std::string etag;
    Contact contact;
    std::string text;
};

class AddressBook {
public:
    virtual ~AddressBook() = default;
    virtual const std::string& url() const = 0;
    virtual const std::string& name() const = 0;
    // True when url lies inside this book (a contact of it).
    bool contains(const std::string& contactUrl) const;
    // Reads one contact; NotFound when it does not exist.
    virtual Answer read(const std::string& contactUrl, Card& card) = 0;
    // Writes card.contact as a new resource (its UID gives the name; a new
    // UID is made when it is empty); fills card.url and card.etag.
    virtual Answer create(Card& card) = 0;
    // Writes card.contact over card.url when its ETag is still card.etag:
    // the changed fields into the card as it stands (card.text, or the
    // stored card read anew when that is empty); fills the new ETag and text.
    virtual Answer update(Card& card) = 0;
    // The ETags of every contact of the book (url and etag filled).
    virtual Answer list(std::vector<Card>& cards) = 0;
};

// A CardDAV account: finds its address books and opens them.
class CardDavAccount {
public:
    explicit CardDavAccount(Account account, TimeLimits limits = {});
    ~CardDavAccount();
    CardDavAccount(const CardDavAccount&) = delete;
    CardDavAccount& operator=(const CardDavAccount&) = delete;

    // Logs on and finds the address books: the URL itself when it is one,
    // else the books of the principal's address-book home. Refused for a
    // refused log-on.
    Answer discover();
    const std::vector<std::unique_ptr<AddressBook>>& books() const;
    // The book whose URL is the account's URL, else the first one; nullptr
    // when none was found.
    AddressBook* defaultBook() const;
    const Account& account() const;
    // The collection tag of a book (changes with every change of a
    // contact); empty when the server keeps none.
    Answer ctag(const AddressBook& book, std::string& tag);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A folder of .vcf files as an address book: url "file://<folder>". A new
// contact is a file of its own named after its UID; a file may hold
// several cards (an exported address book), each a contact: its URL is the
// file's with "#uid=<UID>" or "#n=<place>" where the file holds more than
// one card. The ETag is the card's size and a hash of its bytes. An update
// writes the card's own bytes anew and leaves every other byte of the file
// as it was; files are replaced by a renamed temporary file that keeps the
// file's mode, owner and group. Another program may write the file at any
// time: under the book's lock (on the file itself) and just before the
// rename the file must still be the one read (the same file, size, time
// and content); else it is read again and the one card's change applied to
// what it holds now.
std::unique_ptr<AddressBook> openFolderBook(const std::string& folder, const std::string& name);

namespace detail {
// A seam for the tests of the folder book: run with the file's path after
// an update has made the new file and before it checks the file and
// renames the new one over it. Not for the system's own code.
void setBeforeReplace(std::function<void(const std::string& file)> seam);
}  // namespace detail

// A new UID in the form "urn:uuid:..." (random, version 4).
std::string newUid();

}  // namespace messaging
