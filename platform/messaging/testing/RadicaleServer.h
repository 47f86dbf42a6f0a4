// A real Radicale CardDAV server for a test: htpasswd log-on, storage in a
// temporary folder, a free loopback port; address books made before it
// starts. Stopped when the object goes.
#pragma once

#include "platform/base/testing/PeerProcess.h"
#include "platform/http/Http.h"
#include "platform/base/testing/TempFolder.h"

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace messaging::test {

class RadicaleServer {
public:
    // books: "user/collection:Display name".
    RadicaleServer(const std::string& script, const std::string& user, const std::string& password,
                   const std::vector<std::string>& books)
        : folder_("radicale")
    {
        std::vector<std::string> argv{"/usr/bin/python3", script, folder_.path(), user + ":" + password};
        argv.insert(argv.end(), books.begin(), books.end());
        pid_ = base::test::startPeer(argv, port_);
    }
    ~RadicaleServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // The folder of a collection in the server's storage ("anna/kontakte").
    std::string storage(const std::string& collection) const
    {
        return folder_.path() + "/collections/collection-root/" + collection;
    }
    // The vCard fields of a stored resource as python3-vobject reads them
    // ("NAME[types]=value" lines).
    std::string vobjectFields(const std::string& script, const std::string& file) const
    {
        return base::test::commandOutput("/usr/bin/python3 " + script + " '" + file + "'");
    }

    // A request of another program: no condition, the status of the answer
    // (0 without one).
    long request(const std::string& method, const std::string& url, const std::string& user,
                 const std::string& password, const std::string& body = {}) const
    {
        http::Client c;
        http::Request r;
        r.method = method;
        r.url = url;
        r.user = user;
        r.password = password;
        r.body = body;
        r.hasBody = method == "PUT";
        r.headers = {"Content-Type: text/vcard; charset=utf-8"};
        return c.request(r, [](std::string_view) { return true; }).status;
    }

private:
    base::test::TempFolder folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace messaging::test
