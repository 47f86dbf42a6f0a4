// A test certificate authority made by openssl in a folder: ca.pem (the CA
// to trust), srv.pem and srv.key (a server certificate for 127.0.0.1 and
// localhost signed by it), valid two days. For the TLS peers of the tests.
#pragma once

#include "platform/base/testing/PeerProcess.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace base::test {

// Writes the three files into dir; true when the server certificate exists.
inline bool makeTestCa(const std::string& d)
{
    {
        std::ofstream cnf(d + "/ca.cnf");
        cnf << "[req]\ndistinguished_name=dn\nx509_extensions=ca\n[dn]\n[ca]\n"
               "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n";
        std::ofstream ext(d + "/srv.ext");
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n";
    }
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    commandOutput("cd " + d + " && openssl req -x509 -config ca.cnf" + ec +
                  "-keyout ca.key -out ca.pem -days 2 -subj /CN=TestCA 2>&1" + " && openssl req -new -config ca.cnf" +
                  ec + "-keyout srv.key -out srv.csr -subj /CN=127.0.0.1 2>&1" +
                  " && openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 2 "
                  "-extfile srv.ext 2>&1");
    return std::filesystem::exists(d + "/srv.pem");
}

}  // namespace base::test
