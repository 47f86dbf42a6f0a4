// Feeds arbitrary bytes to a connection as if a peer had sent them: the
// frames must be served or refused (the connection ends), never crash or
// hang. The decoder is also fed the bytes directly.
#include "platform/base/Error.h"
#include "platform/com/Connection.h"

#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class Echo : public com::ConnectableObject {
public:
    com::Value invoke(std::int32_t dispid, com::InvokeKind, com::Args& args) override
    {
        if (dispid == 1 && !args.empty())
            return args[0].value;
        return {};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        com::decodeFrame(data, size);
    } catch (const base::RuntimeError&) {
    }
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
        return 0;
    // The whole input fits the socket buffer at the lengths fuzzed.
    if (size > 0 && ::write(sv[1], data, size) < 0) {
        ::close(sv[0]);
        ::close(sv[1]);
        return 0;
    }
    ::shutdown(sv[1], SHUT_WR);
    auto conn = com::Connection::open(sv[0]);
    conn->exportRoot(std::make_shared<Echo>());
    while (conn->serveFor(0)) {
    }
    ::close(sv[1]);
    return 0;
}
